// The real scene driven by a touch screen: taps, a slider, one-finger drags and two-finger pinches
// go through Qt Quick's delivery to the items a finger would reach.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointingDevice>
#include <QStyleHints>
#include <QQuickItem>
#include <QTest>
#include <cmath>

#include "support/scene_find.h"
#include "app/app_controller.h"
#include "app/app_composition.h"
#include "app/app_window.h"
#include "core/color_pack.h"
#include "platform/frame_clock.h"
#include "render/raw_image_view.h"
#include "studios/studio_splash.h"
#include "studios/studio_frame.h"
#include "support/pictures.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FindIn;
using halvane::test::WaitFor;

namespace {

QPointingDevice* TouchScreen() {
  static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  return device;
}

QQuickItem* Find(QQuickWindow* w, const char* name) { return FindIn(w->contentItem(), QString::fromLatin1(name)); }
QPointF CentreOf(QQuickItem* item) { return item->mapToScene({item->width() / 2, item->height() / 2}); }

void Tap(QQuickWindow* w, QPointF at) {
  QTest::touchEvent(w, TouchScreen()).press(0, at.toPoint(), w);
  QTest::touchEvent(w, TouchScreen()).release(0, at.toPoint(), w);
}

// One finger from `from` to `to` in steps of about 10 pixels.
void Drag(QQuickWindow* w, QPointF from, QPointF to) {
  QTest::touchEvent(w, TouchScreen()).press(0, from.toPoint(), w);
  const int steps = std::max(1, int(std::hypot(to.x() - from.x(), to.y() - from.y()) / 10));
  for (int i = 1; i <= steps; ++i) {
    const QPointF p = from + (to - from) * (double(i) / steps);
    QTest::touchEvent(w, TouchScreen()).move(0, p.toPoint(), w);
  }
  QTest::touchEvent(w, TouchScreen()).release(0, to.toPoint(), w);
}

// Two fingers, each from its start to its end in `steps` moves, then lifted.
void TwoFingers(QQuickWindow* w, QPointF a0, QPointF a1, QPointF b0, QPointF b1, int steps = 10) {
  QTest::touchEvent(w, TouchScreen()).press(0, a0.toPoint(), w);
  QTest::touchEvent(w, TouchScreen()).move(0, a0.toPoint(), w).press(1, b0.toPoint(), w);
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps;
    QTest::touchEvent(w, TouchScreen()).move(0, (a0 + (a1 - a0) * t).toPoint(), w).move(1, (b0 + (b1 - b0) * t).toPoint(), w);
  }
  QTest::touchEvent(w, TouchScreen()).release(0, a1.toPoint(), w).release(1, b1.toPoint(), w);
}

}  // namespace

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window()));
  }
  // Resizes the window and waits until the scene has laid out for it.
  void Resize(QSize size) {
    app.Window()->resize(size);
    ASSERT_TRUE(WaitFor([&] { return app.Window()->size() == size; }));
    QTest::qWait(50);
  }
  void Open(StudioEditMode mode) {
    app.StartEditing(mode);
    ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Studio && !app.Ui().loading->IsActive(); }));
  }
  AppWindow app;
};

TEST_F(TouchTest, ATapOnThePhotoSuggestsItsColoursAndASpreadSliderFollowsTheFinger) {
  QQuickWindow* w = app.Window();
  Open(StudioEditMode::Splash);
  UIStudioSplash& screen = *app.Ui().uiStudio;
  QQuickItem* photo = Find(w, "imagePointer");
  ASSERT_NE(photo, nullptr);
  Tap(w, CentreOf(photo));
  ASSERT_TRUE(WaitFor([&] { return screen.Preselect(0)->colorImage->GetColor() != (Color{1, 1, 1, 1}); }));
  QQuickItem* swatch = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (swatch = Find(w, "swatch0")) != nullptr; }));
  Tap(w, CentreOf(swatch));
  ASSERT_TRUE(WaitFor([&] { return screen.ColorBoxes().size() == 1u; }));

  QQuickItem* slider = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (slider = Find(w, "spreadSlider")) != nullptr; }));
  Slider& spread = *screen.ColorBoxes().front()->toleranceSlider;
  const float before = spread.value();
  // From the handle to the track's right end: the spread goes to its maximum.
  const double handleX = slider->property("leftPadding").toDouble() +
                         slider->property("visualPosition").toDouble() * slider->property("availableWidth").toDouble();
  const QPointF handle = slider->mapToScene({handleX, slider->height() / 2});
  const QPointF end = slider->mapToScene({slider->width() + 40, slider->height() / 2});
  Drag(w, handle, end);
  ASSERT_TRUE(WaitFor([&] { return spread.value() == spread.maximum(); })) << before << " -> " << spread.value();
  EXPECT_GT(spread.value(), before);
}

namespace {
// Where the colour of the frame's circle begins on the row through the middle of the view: the
// first pixel from the left that is not grey (the photo is one saturated blue).
int ColourStartsAt(QQuickWindow* w, RawImageView* view) {
  const QImage shot = w->grabWindow();
  const qreal dpr = w->devicePixelRatio();
  const QPointF left = view->mapToScene({0, view->height() / 2});
  const int y = int(left.y() * dpr);
  const int x0 = int(left.x() * dpr), x1 = int(view->mapToScene({view->width(), 0}).x() * dpr);
  for (int x = x0 + 2; x < x1 - 2; ++x) {
    const QRgb c = shot.pixel(x, y);
    if (qBlue(c) - qRed(c) > 60) return x;
  }
  return -1;
}
}  // namespace

// The frame is drawn exactly under the finger, whatever the window's size and orientation.
TEST_F(TouchTest, ADragMovesTheFrameAsFarAsTheFingerAtAnyWindowSize) {
  QQuickWindow* w = app.Window();
  app.Controller().SetInitialTexture(test::Uniform(400, 300, {40, 90, 230, 255}));
  Open(StudioEditMode::Frame);
  UIStudioFrame& screen = *app.Ui().uiStudioFrame;
  ASSERT_EQ(app.App().Frame().CurrentFrame()->FrameName, "Circle");
  for (const QSize size : {QSize(540, 960), QSize(1080, 2400), QSize(960, 540)}) {
    Resize(size);
    screen.Show();  // the first frame afresh: offset (0, 0)
    RawImageView* view = screen.View();
    // The studio's latest picture drawn and the clock at rest: what the window shows is current.
    auto drawn = [&] { return !app.App().Frame().NeedsRender() && !app.Clock().IsRunning(); };
    ASSERT_TRUE(WaitFor(drawn));
    const int start = ColourStartsAt(w, view);
    ASSERT_GE(start, 0) << size.width() << "x" << size.height();
    const QPointF centre = CentreOf(Find(w, "framePointer"));
    const double dx = 100 / w->devicePixelRatio();
    Drag(w, centre, centre + QPointF(dx, 0));
    ASSERT_TRUE(WaitFor(drawn));
    EXPECT_NEAR(ColourStartsAt(w, view) - start, 100, 2) << size.width() << "x" << size.height();
  }
}

// Pinching to twice the distance doubles the frame's size on screen (halves its scale factor),
// at any frame rate.
TEST_F(TouchTest, APinchToTwiceTheDistanceDoublesTheFrameAtThirtyAndAHundredAndTwentyFramesASecond) {
  QQuickWindow* w = app.Window();
  Open(StudioEditMode::Frame);
  UIStudioFrame& screen = *app.Ui().uiStudioFrame;
  for (int fps : {30, 120}) {
    app.Clock().SetFrameRate(fps);
    screen.Show();  // the first frame afresh: scale 1
    ASSERT_FLOAT_EQ(screen.Zoom(), 1.f);
    const QPointF c = CentreOf(Find(w, "framePointer"));
    TwoFingers(w, c - QPointF(50, 0), c - QPointF(100, 0), c + QPointF(50, 0), c + QPointF(100, 0));
    EXPECT_NEAR(screen.Zoom(), 0.5, 0.01) << fps << " frames a second";
    EXPECT_NEAR(app.App().Frame().Size().x, screen.Zoom(), 1e-6);
    EXPECT_FALSE(screen.HasZoomedRecently());  // the fingers lifted
  }
}

// In the manual screen's Move tool two fingers zoom by their distance's ratio and pan with their
// midpoint; the photo point between them stays between them.
TEST_F(TouchTest, TwoFingersZoomAndPanTheManualScreenKeepingThePhotoUnderThem) {
  QQuickWindow* w = app.Window();
  app.StartManualEditing();
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Manual && !app.Ui().loading->IsActive(); }));
  UIStudioManual& screen = *app.Ui().uiStudioManual;
  QQuickItem* move = Find(w, "toolMove");
  ASSERT_NE(move, nullptr);
  Tap(w, CentreOf(move));
  ASSERT_TRUE(WaitFor([&] { return screen.Mode() == UIStudioManual::EditMode::Move; }));
  const qreal dpr = w->devicePixelRatio();
  auto screenPoint = [&](QPointF p) { return Vec2{float(p.x() * dpr), float((w->height() - p.y()) * dpr)}; };

  // Apart from 80 to 160 pixels about a point left of the centre and above it.
  const QPointF c = CentreOf(Find(w, "manualPointer")) + QPointF(-60, -30);
  const Vec2 under = screen.GetImagePoint(screenPoint(c));
  TwoFingers(w, c - QPointF(40, 0), c - QPointF(80, 0), c + QPointF(40, 0), c + QPointF(80, 0));
  EXPECT_NEAR(screen.zoom(), 2.0, 0.03);
  Vec2 now = screen.GetImagePoint(screenPoint(c));
  EXPECT_NEAR(now.x, under.x, 3);
  EXPECT_NEAR(now.y, under.y, 3);

  // Both fingers 50 pixels to the right: the photo comes with them.
  const QPointF d(50, 0);
  TwoFingers(w, c - QPointF(80, 0), c - QPointF(80, 0) + d, c + QPointF(80, 0), c + QPointF(80, 0) + d);
  EXPECT_NEAR(screen.zoom(), 2.0, 0.03);
  now = screen.GetImagePoint(screenPoint(c + d));
  EXPECT_NEAR(now.x, under.x, 3);
  EXPECT_NEAR(now.y, under.y, 3);

  // Then one finger drags the zoomed photo, which follows it.
  const Vec2 dragged = screen.GetImagePoint(screenPoint(c + d));
  Drag(w, c + d, c);
  now = screen.GetImagePoint(screenPoint(c));
  EXPECT_NEAR(now.x, dragged.x, 3);
  EXPECT_NEAR(now.y, dragged.y, 3);
}

namespace {
// Pixel (x, y) is (x, y, 90): where a colour came from can be read off it.
ImagePtr Gradient(int w, int h) {
  auto img = std::make_shared<Image>(w, h, "gradient");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->SetPixel32(x, y, {std::uint8_t(x), std::uint8_t(y), 90, 255});
  img->Apply();
  return img;
}
}  // namespace

// On the splash and swap screens two fingers zoom and pan the photo, keeping the point between
// them under them, and one finger pans the zoomed photo; neither changes the suggestions. A tap on
// the zoomed photo suggests the colour under the finger; a double tap fits the photo again.
TEST_F(TouchTest, FingersZoomAndPanTheSplashAndSwapPhotoAndATapStillPicksTheColourUnderIt) {
  QQuickWindow* w = app.Window();
  const qreal dpr = w->devicePixelRatio();
  auto screenPoint = [&](QPointF p) { return Vec2{float(p.x() * dpr), float((w->height() - p.y()) * dpr)}; };
  for (const StudioEditMode mode : {StudioEditMode::Splash, StudioEditMode::SwapColor}) {
    if (app.Controller().GetAppState() != AppState::Start) {
      app.Controller().Back();
      ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Start && !app.Ui().loading->IsActive(); }));
    }
    app.Controller().SetInitialTexture(Gradient(240, 180));
    Open(mode);
    UIFilterScreen& screen = mode == StudioEditMode::Splash ? static_cast<UIFilterScreen&>(*app.Ui().uiStudio)
                                                            : static_cast<UIFilterScreen&>(*app.Ui().uiStudioSwap);
    PhotoViewport& viewport = screen.Viewport();
    auto under = [&](QPointF p) {
      Vec2 px;
      viewport.PhotoPoint(screenPoint(p), &px);
      return px;
    };
    auto swatch = [&] { return screen.Preselect(0)->colorImage->GetColor().To32(); };
    const QPointF c = CentreOf(Find(w, "imagePointer")) + QPointF(-30, 20);
    const Vec2 photoPoint = under(c);
    const Color32 before = swatch();

    TwoFingers(w, c - QPointF(40, 0), c - QPointF(80, 0), c + QPointF(40, 0), c + QPointF(80, 0));
    EXPECT_NEAR(screen.zoom(), 2.0, 0.03);
    EXPECT_NEAR(under(c).x, photoPoint.x, 2);
    EXPECT_NEAR(under(c).y, photoPoint.y, 2);
    const QPointF d(40, -30);
    TwoFingers(w, c - QPointF(80, 0), c - QPointF(80, 0) + d, c + QPointF(80, 0), c + QPointF(80, 0) + d);
    EXPECT_NEAR(under(c + d).x, photoPoint.x, 2);
    EXPECT_NEAR(under(c + d).y, photoPoint.y, 2);
    Drag(w, c + d, c);
    EXPECT_NEAR(under(c).x, photoPoint.x, 2);
    EXPECT_NEAR(under(c).y, photoPoint.y, 2);
    EXPECT_EQ(swatch(), before) << "a gesture is not a touch";

    // A tap: the colour of the pixel under the finger, at the zoom.
    const QPointF p = c + QPointF(25, 15);
    const Vec2 px = under(p);
    Tap(w, p);
    ASSERT_TRUE(WaitFor([&] { return swatch() != before; }));
    EXPECT_NEAR(swatch().r, px.x, 1);
    EXPECT_NEAR(swatch().g, px.y, 1);

    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    Tap(w, p);
    Tap(w, p);
    EXPECT_EQ(screen.zoom(), 1.0) << "a double tap fits the photo again";
    EXPECT_NEAR(screen.View()->width(), screen.Viewport().FittedSize().x, 1e-3);
  }
}
