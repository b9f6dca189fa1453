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
  virtual ImageLoadResult LoadFile(const QString& path, int maxSide) = 0;
  // A picture built into the application, by resource path such as "TestImages/test_tavrinok";
  // the image is named after the last part of the path.
  virtual ImageLoadResult LoadResource(const QString& resourcePath) = 0;
};

}  // namespace halvane
