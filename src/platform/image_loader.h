#pragma once

#include <QString>

#include "platform/image_load_result.h"

namespace halvane {

// Loads picture files into CPU images: EXIF orientation applied, at most maxSide pixels on the
// longer side (smaller pictures keep their size), JPEGs decoded at reduced size rather than whole.
class IImageLoader {
 public:
  virtual ~IImageLoader() = default;
  // maxSide <= 0 means no limit. The image's name is left empty: a brought-in photo has none.
  // On success the result's `source` holds the file's bytes and EXIF for a later LoadFull.
  virtual ImageLoadResult LoadFile(const QString& path, int maxSide) = 0;
  // The same photo decoded again from its kept bytes: full size (maxSide <= 0) or at most maxSide,
  // orientation applied, the same limits and failures as LoadFile. For the save, which works at the
  // photo's own size while the preview works at screen size. The result carries no source.
  virtual ImageLoadResult LoadFull(const PhotoSource& source, int maxSide = 0) = 0;
  // A picture built into the application, by resource path such as "TestImages/test_tavrinok";
  // the image is named after the last part of the path.
  virtual ImageLoadResult LoadResource(const QString& resourcePath) = 0;
};

}  // namespace halvane
