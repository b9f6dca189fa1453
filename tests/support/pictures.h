#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "core/hsv.h"
#include "core/image.h"

namespace halvane::test {

// A w x h picture of one colour, applied.
inline ImagePtr Uniform(int w, int h, Color32 c, std::string name = "uniform") {
  auto img = std::make_shared<Image>(w, h, std::move(name));
  for (Color32& p : img->WritePixels32()) p = c;
  img->Apply();
  return img;
}

// Reds on both sides of hue 0: column x has hue 0.98 + 0.04 x / (w - 1) round the circle, and the
// rows run through saturations and values (row y: saturation 0.15 .. 1 in 8 steps, value 0.1 .. 1
// by row / 8), as bytes, opaque. Where a red object's shading straddles the seam.
inline ImagePtr SeamPicture(int w = 256, int h = 64, std::string name = "seam") {
  auto img = std::make_shared<Image>(w, h, std::move(name));
  auto px = img->WritePixels32();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float hue = 0.98f + 0.04f * float(x) / float(w - 1);
      if (hue >= 1.f) hue -= 1.f;
      const float s = 0.15f + 0.85f * float(y % 8) / 7.f;
      const float v = 0.1f + 0.9f * float(y / 8) / float(std::max(1, (h - 1) / 8));
      const Color c = HsvToRgb(hue, s, v);
      px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = Color{c.r, c.g, c.b, 1.f}.To32();
    }
  }
  img->Apply();
  return img;
}

}  // namespace halvane::test
