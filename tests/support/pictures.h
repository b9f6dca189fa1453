#pragma once

#include <memory>
#include <string>

#include "core/image.h"

namespace halvane::test {

// A w x h picture of one colour, applied.
inline ImagePtr Uniform(int w, int h, Color32 c, std::string name = "uniform") {
  auto img = std::make_shared<Image>(w, h, std::move(name));
  for (Color32& p : img->WritePixels32()) p = c;
  img->Apply();
  return img;
}

}  // namespace halvane::test
