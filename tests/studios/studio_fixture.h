#pragma once

#include <gtest/gtest.h>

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


}  // namespace halvane::test
