#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include "platform/image_load_result.h"

namespace halvane {

// TIFF samples Qt's reader does not take: 10, 12 or 14 bits (what scanners and raw converters
// write), and 32-bit unsigned integers. Strips, contiguous or planar; grey (black or white as zero),
// grey with alpha, RGB and RGBA; each sample scaled to 8 bits with rounding.
struct TiffDecoded {
  QImage picture;        // ARGB32 or RGB32; null on failure
  int orientation = 1;   // the TIFF orientation tag, numbered as EXIF's
  ImageLoadFailure failure = ImageLoadFailure::None;
  QString error;
};

// True when the file's first directory has samples of a width this reader is for (and Qt's is not).
bool TiffNeedsOwnReader(QByteArrayView data);
TiffDecoded DecodeTiffSamples(QByteArrayView data, qint64 maxPixels);

}  // namespace halvane
