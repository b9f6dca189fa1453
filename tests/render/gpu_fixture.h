#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/image.h"
#include "render/render_context.h"

namespace halvane::test {

// GPU tests need the render layer's context; without one they fail and say why, never skip.
class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = RenderContext::Get();
    ASSERT_NE(ctx, nullptr) << "No OpenGL context: " << RenderContext::Error().toStdString();
  }
  RenderContext* ctx = nullptr;
};

// A picture of pseudo-random bytes in every channel, alpha included: every value appears.
inline ImagePtr NoiseImage(int w, int h, std::uint32_t seed = 12345) {
  auto img = std::make_shared<Image>(w, h);
  std::uint32_t s = seed;
  for (Color32& p : img->WritePixels32()) {
    s = s * 1664525u + 1013904223u;
    p = {std::uint8_t(s >> 24), std::uint8_t(s >> 16), std::uint8_t(s >> 8), std::uint8_t(s)};
  }
  img->Apply();
  return img;
}

// Largest difference of any channel of any pixel; -1 when the sizes differ.
inline int MaxChannelDifference(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int worst = 0;
  const auto& pa = a.Pixels32();
  const auto& pb = b.Pixels32();
  for (std::size_t i = 0; i < pa.size(); ++i) {
    worst = std::max({worst, std::abs(pa[i].r - pb[i].r), std::abs(pa[i].g - pb[i].g), std::abs(pa[i].b - pb[i].b),
                      std::abs(pa[i].a - pb[i].a)});
  }
  return worst;
}

}  // namespace halvane::test
