#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/app_window.h"
#include "platform/frame_clock.h"
#include "platform/services.h"

using namespace halvane;

namespace {
QRgb Pixel(const QImage& img, QPointF logical, qreal dpr) {
  return img.pixel(int(logical.x() * dpr), int(logical.y() * dpr)) & 0xffffff;
}
int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
}  // namespace

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.Window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));
    ASSERT_NE(app.BuiltInPicture(), nullptr) << "the built-in picture did not load";
  }
  AppWindow app;
};

TEST_F(AppWindowTest, OpensPhoneSizedWithTheBuiltInPictureDrawnByTheGpu) {
  QQuickWindow* w = app.Window();
  EXPECT_EQ(w->size(), QSize(540, 960));
  EXPECT_EQ(Platform().clock, &app.Clock());
  const auto frames = app.Clock().FrameCount();
  QTRY_VERIFY(app.Clock().FrameCount() > frames + 2);

  // The picture is fitted 1000 canvas units wide, centred: the window's centre shows its centre.
  const ImagePtr& pic = app.BuiltInPicture();
  EXPECT_EQ(pic->Name(), "test_tavrinok");
  const QImage grab = w->grabWindow();
  const qreal dpr = w->devicePixelRatio();
  const Color32 c = pic->GetPixel32(pic->Width() / 2, pic->Height() / 2);
  EXPECT_LE(Distance(Pixel(grab, {270, 480}, dpr), qRgb(c.r, c.g, c.b)), 24);
  // Its bottom-left corner lands bottom-left: the picture is upright.
  const Color32 bl = pic->GetPixel32(4, 4);
  const float scale = 0.5f * 1000.f / pic->Width();  // window px per picture px
  const QPointF blScreen(270 - 500 * 0.5 + 4 * scale, 480 + pic->Height() * scale / 2 - 4 * scale);
  EXPECT_LE(Distance(Pixel(grab, blScreen, dpr), qRgb(bl.r, bl.g, bl.b)), 40);
}

TEST_F(AppWindowTest, ResizingLetterboxesThePortraitCanvas) {
  QQuickWindow* w = app.Window();
  w->resize(1000, 500);
  QTRY_COMPARE(w->size(), QSize(1000, 500));
  QQuickItem* canvas = w->findChild<QQuickItem*>("canvas");
  ASSERT_NE(canvas, nullptr);
  QTRY_COMPARE(canvas->scale(), 500.0 / 1920.0);
  const QImage grab = w->grabWindow();
  const qreal dpr = w->devicePixelRatio();
  // Bars left and right of the canvas (1080 x 1920 at that scale is about 281 px wide).
  EXPECT_EQ(Pixel(grab, {100, 250}, dpr), 0x000000u);
  EXPECT_EQ(Pixel(grab, {900, 250}, dpr), 0x000000u);
  EXPECT_NE(Pixel(grab, {500, 20}, dpr), 0x000000u);
}
