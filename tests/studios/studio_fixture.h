#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/fakes/fake_input.h"
#include "platform/frame_clock.h"
#include "platform/qt_image_loader.h"
#include "render/render_context.h"
#include "studios/studio_splash.h"
#include "support/fake_app_controller.h"
#include "support/test_paths.h"

namespace halvane::test {

// A splash studio with a hand-driven clock, the built-in pictures from the source tree, and a
// flow controller double holding the photo.
class StudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(RenderContext::Get(), nullptr) << "No OpenGL context: " << RenderContext::Error().toStdString();
    links.services = {nullptr, nullptr, nullptr, &images, nullptr, nullptr, nullptr, &clock};
    links.flow = &flow;
    studio = std::make_unique<StudioSplash>(links);
    links.splash = studio.get();
    studio->Init();
  }
  void TearDown() override {
    studio.reset();
  }

  // Starts the studio on `photo` (the built-in picture when null) and renders once.
  ImagePtr Render() {
    studio->RenderIfNeeded();
    return studio->GetRenderTexture() ? studio->GetRenderTexture()->ReadBack() : nullptr;
  }

  QtImageLoader images{SourcePath("assets")};
  FrameClock clock;
  FakeAppController flow;
  // What the studios a test makes reach of each other, as the app's composition root fills it.
  StudioLinks links;
  std::unique_ptr<StudioSplash> studio;
};

// Pixels of `shown` more than one level from `expected(i)` in a channel, leaving out those `skip`
// names: the project's rule for a preview against its reference.
template <typename Expected, typename Skip>
int PixelsOffByMoreThanOne(const Image& shown, Expected expected, Skip skip) {
  int off = 0;
  for (std::size_t i = 0; i < shown.Pixels32().size(); ++i) {
    if (skip(i)) continue;
    const Color32 p = shown.Pixels32()[i], q = expected(i);
    off += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)}) > 1;
  }
  return off;
}

// A studio test run twice: on the GPU and with the CPU preview forced (the parameter), on the
// coffee photo at a small size.
class PreviewParityTest : public StudioTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RenderContext::ForceCpuPreview(GetParam());
    StudioTest::SetUp();
  }
  void TearDown() override {
    StudioTest::TearDown();
    RenderContext::ForceCpuPreview(false);
  }
  const Image& LoadCoffee(int maxSide) {
    ImageLoadResult loaded = images.LoadFile(PhotoPath("coffee.png"), maxSide);
    EXPECT_TRUE(loaded.Ok());
    flow.photo = loaded.image;
    return *flow.photo;
  }
};

}  // namespace halvane::test
