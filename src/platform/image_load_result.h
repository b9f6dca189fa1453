#pragma once

#include <QString>
#include <memory>

#include "core/image.h"
#include "platform/photo_source.h"

namespace halvane {

// The reason given for a picture of more than `maxPixels` pixels (in megapixels, as users count).
inline QString TooManyPixelsText(qint64 width, qint64 height, qint64 maxPixels) {
  return QStringLiteral("the picture is %1 x %2 pixels, more than the %3 megapixels Halvane opens")
      .arg(width)
      .arg(height)
      .arg(maxPixels / 1'000'000);
}

// Why a picture could not be loaded, for the message the user sees.
enum class ImageLoadFailure {
  None,
  Unreadable,   // missing, not a file, or could not be read
  NotAPicture,  // no known format, or structure no photo has (a scan bomb)
  Damaged,      // its coded data is corrupt
  CutShort,     // the file ends before the picture does
  TooLarge,     // more pixels than Halvane opens (kMaxPhotoPixels)
  OutOfMemory,
};

// The outcome of loading a picture: an image, or none and a reason fit for a log line.
struct ImageLoadResult {
  ImageLoadResult(ImagePtr picture = nullptr, QString reason = {})
      : image(std::move(picture)), error(std::move(reason)) {}

  ImagePtr image;  // null on failure, never a half-read picture
  QString error;   // empty on success
  ImageLoadFailure failure = ImageLoadFailure::None;
  // On success of a file load: what the photo came from, for the full-size save.
  std::shared_ptr<const PhotoSource> source;

  bool Ok() const { return image != nullptr; }
};

}  // namespace halvane
