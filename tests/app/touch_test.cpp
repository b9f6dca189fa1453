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
#include "studios/studio_manual.h"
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

namespace {
// The window's pixel at a scene point: grey when its channels agree.
bool GreyAt(QQuickWindow* w, QPointF at) {
  const QImage shot = w->grabWindow();
  const QColor c = shot.pixelColor((at * w->devicePixelRatio()).toPoint());
  return std::abs(c.red() - c.green()) <= 2 && std::abs(c.green() - c.blue()) <= 2;
}
}  // namespace

// The before/after split, on the splash screen and then the manual one: a finger on the divider's
// line drags it, the photo shows unedited left of it and edited right of it, fitted and zoomed
// (the line stays where the finger left it, the split follows the photo under it); a touch off the
// line is the screen's own.
TEST_F(TouchTest, AFingerDragsTheSplitsDividerAndThePhotoSplitsUnderItZoomedToo) {
  QQuickWindow* w = app.Window();
  const qreal dpr = w->devicePixelRatio();
  auto screenPoint = [&](QPointF p) { return Vec2{float(p.x() * dpr), float((w->height() - p.y()) * dpr)}; };
  app.Controller().SetInitialTexture(Gradient(240, 180));
  Open(StudioEditMode::Splash);
  UIStudioSplash& screen = *app.Ui().uiStudio;
  StudioSplash& studio = app.App().Splash();
  EXPECT_EQ(Find(w, "splitDivider"), nullptr) << "no divider until the split is on";
  Tap(w, CentreOf(Find(w, "splitView")));
  QQuickItem* divider = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (divider = Find(w, "splitDivider")) != nullptr; }));
  // It comes at the middle of the photo: half of it unedited.
  EXPECT_NEAR(studio.SplitShare(), 0.5f, 0.01f);

  // The photo point under the line, as a share of the photo's width.
  auto shareUnderLine = [&] {
    Vec2 px;
    screen.Viewport().PhotoPoint(screenPoint(CentreOf(divider)), &px);
    return px.x / 240.f;
  };
  const Color32 swatchBefore = screen.Preselect(0)->colorImage->GetColor().To32();
  const QPointF line = CentreOf(divider);
  // From a little beside the line (within its touch target) to the left.
  Drag(w, line + QPointF(20, 0), line + QPointF(-80, 0));
  EXPECT_NEAR(CentreOf(divider).x(), line.x() - 80, 2);
  EXPECT_NEAR(studio.SplitShare(), shareUnderLine(), 2.f / 240.f);
  EXPECT_LT(studio.SplitShare(), 0.45f);
  EXPECT_EQ(screen.Preselect(0)->colorImage->GetColor().To32(), swatchBefore) << "a drag of the line searches nothing";
  // No filter: the edit is all grey, the photo left of the line in colour.
  const QPointF left = CentreOf(divider) + QPointF(-30, 0), right = CentreOf(divider) + QPointF(30, 0);
  ASSERT_TRUE(WaitFor([&] { return !GreyAt(w, left) && GreyAt(w, right); }));

  // Zoomed about a point right of the line: the line stays on screen where it was, the split
  // follows the photo point now under it.
  const QPointF linePlace = CentreOf(divider);
  const QPointF c = linePlace + QPointF(160, 0);
  TwoFingers(w, c - QPointF(30, 0), c - QPointF(60, 0), c + QPointF(30, 0), c + QPointF(60, 0));
  ASSERT_GT(screen.zoom(), 1.5);
  EXPECT_NEAR(CentreOf(divider).x(), linePlace.x(), 1);
  EXPECT_NEAR(studio.SplitShare(), shareUnderLine(), 2.f / 240.f);
  ASSERT_TRUE(WaitFor([&] { return !GreyAt(w, left) && GreyAt(w, right); }));
  // And dragged while zoomed.
  Drag(w, CentreOf(divider), CentreOf(divider) + QPointF(120, 0));
  EXPECT_NEAR(studio.SplitShare(), shareUnderLine(), 2.f / 240.f);
  const QPointF right2 = CentreOf(divider) + QPointF(30, 0), left2 = CentreOf(divider) + QPointF(-30, 0);
  ASSERT_TRUE(WaitFor([&] { return !GreyAt(w, left2) && GreyAt(w, right2); }));

  // A tap off the line searches colours as ever; off, the edit shows whole.
  Tap(w, CentreOf(divider) + QPointF(150, 0));
  ASSERT_TRUE(WaitFor([&] { return screen.Preselect(0)->colorImage->GetColor().To32() != swatchBefore; }));
  Tap(w, CentreOf(Find(w, "splitView")));
  ASSERT_TRUE(WaitFor([&] { return !divider->isVisible(); }));
  EXPECT_EQ(studio.SplitShare(), 0.f);

  // The manual screen: the Draw tool paints, but not from the line.
  app.Controller().Next();
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Manual && !app.Ui().loading->IsActive(); }));
  StudioManual& manual = app.App().Manual();
  QQuickItem* manualSplit = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (manualSplit = Find(w, "splitView")) != nullptr; }));
  Tap(w, CentreOf(manualSplit));
  QQuickItem* manualDivider = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (manualDivider = Find(w, "splitDivider")) != nullptr; }));
  const std::size_t strokes = manual.Edit().Strokes().size();
  const QPointF manualLine = CentreOf(manualDivider);
  Drag(w, manualLine, manualLine + QPointF(60, 0));
  EXPECT_NEAR(CentreOf(manualDivider).x(), manualLine.x() + 60, 2);
  RawImageView* manualView = app.Ui().uiStudioManual->View();
  const double viewOnScreen = manualView->mapRectToScene(QRectF(0, 0, manualView->width(), manualView->height())).width();
  EXPECT_NEAR(manual.SplitShare(), 0.5 + 60 / viewOnScreen, 0.01);
  EXPECT_EQ(manual.Edit().Strokes().size(), strokes) << "a drag of the line paints nothing";
  app.Ui().uiTopBar->nextButton->click();
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Publish && !app.Ui().loading->IsActive(); }));
  EXPECT_EQ(manual.SplitShare(), 0.f) << "the next step takes the edit whole";
}

// The frame screen: the divider's line is the finger's; a drag elsewhere still moves the frame.
TEST_F(TouchTest, OnTheFrameScreenTheDividerIsDraggedAndTheFrameStillMoves) {
  QQuickWindow* w = app.Window();
  Open(StudioEditMode::Frame);
  StudioFrame& studio = app.App().Frame();
  UIStudioFrame& screen = *app.Ui().uiStudioFrame;
  Tap(w, CentreOf(Find(w, "splitView")));
  QQuickItem* divider = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (divider = Find(w, "splitDivider")) != nullptr; }));
  EXPECT_NEAR(studio.SplitShare(), 0.5f, 0.01f);
  const Vec2 offset = screen.Offset();
  const QPointF line = CentreOf(divider);
  Drag(w, line, line + QPointF(-100, 0));
  EXPECT_NEAR(CentreOf(divider).x(), line.x() - 100, 2);
  EXPECT_LT(studio.SplitShare(), 0.45f);
  EXPECT_EQ(screen.Offset().x, offset.x) << "the line's drag leaves the frame";
  const QPointF away = CentreOf(divider) + QPointF(150, 0);
  Drag(w, away, away + QPointF(60, 0));
  EXPECT_NE(screen.Offset().x, offset.x);
  EXPECT_NEAR(CentreOf(divider).x(), line.x() - 100, 2);
  app.Ui().uiTopBar->nextButton->click();
  ASSERT_TRUE(WaitFor([&] { return app.Controller().GetAppState() == AppState::Publish && !app.Ui().loading->IsActive(); }));
  EXPECT_EQ(studio.SplitShare(), 0.f);
}
