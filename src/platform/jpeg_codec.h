#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "core/image.h"
#include "platform/image_load_result.h"
#include "platform/photo_source.h"

namespace halvane {

// The most pixels a picture may have to be opened, whatever its format.
inline constexpr qint64 kMaxPhotoPixels = 50'000'000;
// Every scan of a progressive JPEG costs a pass over the whole picture. Cameras and encoders write
// about ten; a file with hundreds is built to stall the decoder.
inline constexpr int kMaxJpegScans = 100;
// What the scans of one picture may cost in all, as passes over its pixels: scans times pixels.
// Twenty passes over the largest picture; a camera's progressive file makes about ten.
inline constexpr qint64 kMaxJpegScanPixels = kMaxPhotoPixels * 20;

// A JPEG's marker structure, walked over the bytes without decoding.
struct JpegMarkers {
  bool complete = false;  // the markers run through to an end-of-image marker
  int scans = 0;          // start-of-scan markers seen
  // A marker no JPEG has where one must stand (a flipped bit, not a cut): the file is damaged.
  bool damaged = false;
  QSize size;  // stored, from the first start-of-frame marker; invalid before one
  QByteArrayView exif;  // the first APP1 EXIF payload ("Exif\0\0" ...), as the decoder reads it
};
JpegMarkers WalkJpegMarkers(QByteArrayView data);

struct JpegDecoded {
  QImage picture;   // Format_RGBX8888, upright; null on failure (and from DecodeJpegImage)
  ImagePtr image;   // DecodeJpegImage's picture, upright; null on failure
  QSize fullSize;   // of a full decode, upright; valid once the header was read
  QByteArray exif;  // the first APP1 EXIF payload, as stored
  QByteArray icc;   // the embedded ICC profile (APP2 chunks joined), empty when none; not applied
  ImageLoadFailure failure = ImageLoadFailure::None;
  QString error;  // a plain reason on failure
};

// Decodes through libjpeg-turbo, EXIF orientation applied, at most maxSide on the longer side
// (<= 0: full size). A smaller picture decodes at the power-of-two scale at or above it, then a
// smooth scale finishes. Refuses more than kMaxPhotoPixels, more than kMaxJpegScans scans, a
// cut-short file and corrupt coded data; harmless warnings are logged and the picture kept.
JpegDecoded DecodeJpeg(QByteArrayView data, int maxSide);
// The same pixels as DecodeJpeg, decoded straight into an Image (`image`) and turned upright as the
// rows come, with no QImage and no second full-size picture between; only where libjpeg's scales
// miss the size asked for does the picture go through DecodeJpeg's smooth scale.
JpegDecoded DecodeJpegImage(QByteArrayView data, int maxSide);
// Reads up to `size` bytes of the file at `offset` into `into`: how many were read (0 at its end),
// or -1 on a read error.
using JpegReadAt = std::function<qint64(qint64 offset, char* into, qint64 size)>;
// DecodeJpegImage for a file whose bytes the caller does not keep: `data`, the file as read, is
// walked and let go before the picture is made, and the decode reads the file again through
// `readAt` a piece at a time, so the file and its picture are never held whole at once. A file
// that changed since it was read is refused as damaged where its bytes no longer hold together.
JpegDecoded DecodeJpegImageReading(QByteArray data, const JpegReadAt& readAt, int maxSide);

// EXIF orientations 5..8 turn the picture a quarter: the stored width is the shown height.
inline bool TurnsAQuarter(int orientation) { return orientation >= 5; }
// The picture as EXIF's orientation (1..8) says to show it; 1 and unknown values leave it as it is.
QImage ApplyOrientation(QImage picture, int orientation);

// The JPEG a save writes, at TurboJPEG's settings: quality 100, no chroma subsampling (4:4:4),
// baseline (not progressive), the EXIF block ExifForSave makes of `metadata`, and its recipe in XMP
// (RecipeXmpSegments; ReadJpegRecipe reads it back). Encoded on all cores in strips of 32 rows, a
// restart marker between them (a picture of one strip is TurboJPEG's file itself). Empty, with
// `error` set, on failure.
QByteArray EncodeSaveJpeg(const Image& image, const SaveMetadata& metadata, QString* error);
QByteArray EncodeSaveJpeg(const QImage& image, const SaveMetadata& metadata, QString* error);

// The same JPEG, byte for byte, handed to `sink` a piece at a time as it is made, so no whole
// encoded copy is held. The sink returns false to stop (a full disk): the reason, else empty.
using JpegSink = std::function<bool(std::span<const std::uint8_t>)>;
QString WriteSaveJpeg(const Image& image, const SaveMetadata& metadata, const JpegSink& sink);
// WriteSaveJpeg for a caller done with the picture: the same bytes, but the picture's memory goes
// back to the system as its rows are encoded, so the picture and its coded strips are never held
// whole at once. The picture is spent (its rows read as zero, some of them) whether or not the
// write succeeds.
QString WriteSaveJpegLettingGo(Image& image, const SaveMetadata& metadata, const JpegSink& sink);

}  // namespace halvane
