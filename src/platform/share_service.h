#pragma once

#include <QString>

#include "core/image.h"

namespace halvane {

// The system's share sheet: hands one picture to whatever the user chooses.
class IShareService {
 public:
  virtual ~IShareService() = default;
  // The picture is passed on as PNG. False when it could not be handed on (the reason is logged).
  virtual bool ShareImage(const Image& image) = 0;
  // Hands on a picture file as it is (a saved JPEG at its full size, its metadata kept); the file
  // itself is never changed. False when it could not be handed on (the reason is logged).
  virtual bool ShareFile(const QString& path) = 0;
};

}  // namespace halvane
