#pragma once

#include <QImage>

#include "core/image.h"

namespace halvane {

// The one place where pictures cross between Qt's top-down QImage and Image's bottom-up rows.

// Any format is converted to non-premultiplied RGBA8888 first. A null QImage gives nullptr.
// The image is unnamed and published (Apply) with all its pixels.
ImagePtr ImageFromQImage(const QImage& qimage);

// Format_RGBA8888; an empty image gives a null QImage.
QImage QImageFromImage(const Image& image);

}  // namespace halvane
