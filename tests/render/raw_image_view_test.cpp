#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "../render/gpu_fixture.h"
#include "render/material.h"
#include "render/raw_image_view.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

using namespace halvane;

namespace {

// A 2 x 2 picture: red bottom-left, green bottom-right, blue top-left, white top-right.
ImagePtr Quadrants() {
  auto img = std::make_shared<Image>(2, 2);
  img->SetPixel32(0, 0, {255, 0, 0, 255});
  img->SetPixel32(1, 0, {0, 255, 0, 255});
  img->SetPixel32(0, 1, {0, 0, 255, 255});
  img->SetPixel32(1, 1, {255, 255, 255, 255});
  img->Apply();
  return img;
}

QRgb At(const QImage& grab, const QQuickWindow& w, int x, int y) {
  const qreal dpr = w.devicePixelRatio();
  return grab.pixel(int(x * dpr), int(y * dpr)) & 0xffffff;
}

}  // namespace

class RawImageViewTest : public halvane::test::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    window.resize(200, 200);
    window.setColor(Qt::black);
    view = new RawImageView(window.contentItem());
    view->setPosition({50, 50});
    view->setSize({100, 100});
    picture = Quadrants();
    canvas = StudioCanvas(2, 2);
    canvas.AddLayer({canvas.Bounds(), picture, std::make_shared<Material>(":/shaders/passthrough.frag"), true});
    camera.FitCanvas(canvas);
    camera.SetTarget(RenderTarget::Create(2, 2));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QQuickWindow window;
  RawImageView* view = nullptr;
  ImagePtr picture;
  StudioCanvas canvas;
  StudioCamera camera;
};

TEST_F(RawImageViewTest, ShowsTheTargetUprightAndEachNewRenderOnceItIsDone) {
  ASSERT_TRUE(camera.Render(canvas));
  view->SetTarget(camera.Target());
  EXPECT_TRUE(view->hasPicture());
  QImage grab = window.grabWindow();
  // Row 0 of the picture is its bottom: on screen it is the lower half.
  EXPECT_EQ(At(grab, window, 55, 145), 0xff0000u);
  EXPECT_EQ(At(grab, window, 145, 145), 0x00ff00u);
  EXPECT_EQ(At(grab, window, 55, 55), 0x0000ffu);
  EXPECT_EQ(At(grab, window, 145, 55), 0xffffffu);
  EXPECT_EQ(At(grab, window, 20, 20), 0x000000u);  // outside the view

  // Several renders in a row, each shown: the view never shows a stale or half-drawn picture.
  for (int round = 0; round < 4; ++round) {
    const Color32 c{std::uint8_t(60 * round), 200, std::uint8_t(255 - 60 * round), 255};
    for (Color32& p : picture->WritePixels32()) p = c;
    picture->Apply();
    ASSERT_TRUE(camera.RenderIfChanged(canvas));
    view->Refresh();
    grab = window.grabWindow();
    EXPECT_EQ(At(grab, window, 100, 100), qRgb(c.r, c.g, c.b) & 0xffffff) << "round " << round;
  }
}

TEST_F(RawImageViewTest, LocalPositionPlacesThePivotAndScreenPointsConvertBack) {
  // Pivot at the bottom-left, 10 right of and 20 above the parent's centre.
  view->setPivot({0, 0});
  view->setLocalPosition({10, 20});
  EXPECT_DOUBLE_EQ(view->x(), 110);
  EXPECT_DOUBLE_EQ(view->y(), 100 - 20 - 100);
  view->setPivot({0.5, 0.5});
  view->setLocalPosition({0, 0});
  EXPECT_DOUBLE_EQ(view->x(), 50);
  EXPECT_DOUBLE_EQ(view->y(), 50);

  const float dpr = float(window.devicePixelRatio());
  Vec2 local;
  // The view's centre, then its top-right corner, in screen pixels from the bottom-left.
  ASSERT_TRUE(view->ScreenPointToLocal({100 * dpr, 100 * dpr}, &local));
  EXPECT_NEAR(local.x, 0, 1e-4);
  EXPECT_NEAR(local.y, 0, 1e-4);
  ASSERT_TRUE(view->ScreenPointToLocal({150 * dpr, 150 * dpr}, &local));
  EXPECT_NEAR(local.x, 50, 1e-4);
  EXPECT_NEAR(local.y, 50, 1e-4);

  // Zoom: a scaled parent scales local coordinates back.
  window.contentItem()->setScale(2.0);
  window.contentItem()->setTransformOrigin(QQuickItem::TopLeft);
  ASSERT_TRUE(view->ScreenPointToLocal({200 * dpr, 0}, &local));  // scene (200, 200): the window's bottom edge
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
}
