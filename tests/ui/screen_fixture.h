#pragma once

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <memory>

#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_input.h"
#include "platform/frame_clock.h"
#include "platform/qt_image_loader.h"
#include "render/raw_image_view.h"
#include "render/render_context.h"
#include "support/fake_app_controller.h"
#include "support/pictures.h"
#include "support/test_paths.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

namespace halvane::test {

// A studio a test made, in its place in the links, as the app's composition root puts it.
inline void Place(StudioLinks& links, StudioSplash* s) { links.splash = s; }
inline void Place(StudioLinks& links, StudioSwap* s) { links.swap = s; }
inline void Place(StudioLinks& links, StudioFrame* s) { links.frame = s; }

// An editing screen driven as its C++ objects, with its studio, scripted input, a hand-driven
// clock and a view in an area 1080 x 950 under the top bar of a window the canvas' size (not
// shown), so one canvas unit is one screen pixel. `Screen` is reached from the UI
// controller through `member`.
template <class StudioT, class ScreenT, ScreenT* UIController::*member>
class EditScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(RenderContext::Get(), nullptr) << RenderContext::Error().toStdString();
    links.services = {&app, nullptr, &input, &images, nullptr, nullptr, nullptr, &clock};
    links.settings = &settings;
    links.flow = &flow;
    studio = std::make_unique<StudioT>(links);
    Place(links, studio.get());
    ui = std::make_unique<UIController>(links);
    links.ui = ui.get();
    ui->Init();
    window.resize(1080, 1920);
    area = new QQuickItem(window.contentItem());
    area->setPosition({0, 160});
    area->setSize({1080, 950});
    view = new RawImageView(area);
    screen().SetView(view);
  }
  void TearDown() override {
    ui.reset();
    studio.reset();
  }

  ScreenT& screen() { return *((*ui).*member); }

  // Opens the screen on `photo` (the built-in picture when null), as the flow does.
  void Open(ImagePtr photo = nullptr) {
    flow.photo = std::move(photo);
    studio->StartPhoto();
    screen().Show();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) clock.Tick(1.0 / 30);
  }

  FakeAppServices app;
  FakeInput input;
  FrameClock clock;
  QtImageLoader images{SourcePath("assets")};
  FakeAppController flow;
  SettingsManager settings{nullptr, nullptr};  // nothing stored
  ScreenLinks links;
  std::unique_ptr<StudioT> studio;
  std::unique_ptr<UIController> ui;
  QQuickWindow window;
  QQuickItem* area = nullptr;
  RawImageView* view = nullptr;
};

// A filter screen: touches on the photo and the suggestion swatches.
template <class StudioT, class ScreenT, ScreenT* UIController::*member>
class FilterScreenTest : public EditScreenTest<StudioT, ScreenT, member> {
 protected:
  using Base = EditScreenTest<StudioT, ScreenT, member>;
  using Base::screen;
  using Base::studio;
  using Base::view;
  using Base::window;

  // The screen point (pixels, origin bottom-left) over the shown photo's pixel (x, y).
  Vec2 ScreenPoint(int x, int y) {
    const ImagePtr p = studio->GetOriginalTexture();
    const QPointF scene =
        view->mapToScene({(x + 0.5) / p->Width() * view->width(), (1 - (y + 0.5) / p->Height()) * view->height()});
    const qreal dpr = window.devicePixelRatio();
    return {float(scene.x() * dpr), float((window.height() - scene.y()) * dpr)};
  }
  void Touch(int x, int y) { screen().imagePointer->OnPointerDown({0, ScreenPoint(x, y), {}}); }
  Color Swatch(int i) { return screen().Preselect(i)->colorImage->GetColor(); }
};

}  // namespace halvane::test
