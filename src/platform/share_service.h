#pragma once

#include "core/image.h"

namespace halvane {

// The system's share sheet: hands one picture to whatever the user chooses.
class IShareService {
 public:
  virtual ~IShareService() = default;
  // The picture is passed on as PNG. The outcome is not reported.
  virtual void ShareImage(const Image& image) = 0;
};

}  // namespace halvane
