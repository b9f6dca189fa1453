#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/image_load_result.h"

namespace halvane {

// HEIF pictures (HEIC from iPhones, AVIF, HEIF from Android phones) through libheif's C API, in
// this process. The app never calls this on a file from outside directly: it goes through the
// decode helper (decode_helper.h), which runs it in a process of its own under limits.

// True when `data` starts as a HEIF file: an ftyp box with a brand libheif decodes.
bool LooksLikeHeif(QByteArrayView data);

struct HeifDecoded {
  QImage picture;   // Format_RGBA8888 with alpha, Format_RGBX8888 without; upright, in sRGB
  QSize fullSize;   // of a full decode, upright; valid once the header was read
  QByteArray exif;  // the EXIF block as a JPEG's APP1 carries it ("Exif\0\0" ...), empty when none
  ImageLoadFailure failure = ImageLoadFailure::None;
  QString error;  // a plain reason on failure
};

// The primary picture, at most maxSide on the longer side (<= 0: full size). The file's own
// rotation, mirror and crop are applied by libheif, so the EXIF orientation (which phones write
// as well) is not applied again. 10- and 12-bit pictures come out at 8 bits a channel; an ICC
// profile or an nclx description is converted to sRGB. More than kMaxPhotoPixels is refused
// from the header, before anything is decoded.
HeifDecoded DecodeHeif(QByteArrayView data, int maxSide);

}  // namespace halvane
