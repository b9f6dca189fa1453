#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include "platform/image_load_result.h"

namespace halvane {

// TGA as programs write it: true colour (15, 16, 24 or 32 bits), grey (8 bits) and colour-mapped
// (8-bit indices), each plain or run-length coded, with or without an image-ID field and the
// version 2 footer (Qt's reader takes only files with the footer, which few programs write).
// Rows from the bottom or the top, as the header says; alpha only where it says it has some.
struct TgaDecoded {
  QImage picture;  // ARGB32 or RGB32; null on failure
  ImageLoadFailure failure = ImageLoadFailure::None;
  QString error;
};

// The header's size, or invalid when the bytes hold no TGA header.
QSize TgaSize(QByteArrayView data);
// `maxPixels` is checked on the header before anything is allocated.
TgaDecoded DecodeTga(QByteArrayView data, qint64 maxPixels);

}  // namespace halvane
