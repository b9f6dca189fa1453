#pragma once

#include "core/image.h"

namespace halvane {

// The system's share sheet: hands one picture to whatever the user chooses.
class IShareService {
 public:
  virtual ~IShareService() = default;
  // The picture is passed on as PNG. False when it could not be handed on (the reason is logged).
  virtual bool ShareImage(const Image& image) = 0;
};

}  // namespace halvane
