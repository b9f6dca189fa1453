#pragma once

#include <QString>

#include "core/image.h"

namespace halvane {

// The outcome of loading a picture: an image, or none and a reason fit for a log line.
struct ImageLoadResult {
  ImagePtr image;  // null on failure, never a half-read picture
  QString error;   // empty on success

  bool Ok() const { return image != nullptr; }
};

}  // namespace halvane
