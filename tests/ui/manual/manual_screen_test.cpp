#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <optional>

#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_input.h"
#include "platform/fakes/fake_preference_store.h"
#include "platform/frame_clock.h"
#include "platform/qt_image_loader.h"
#include "platform/services.h"
#include "render/raw_image_view.h"
#include "render/render_context.h"
#include "studios/studio_splash.h"
#include "studios/studio_manual.h"
#include "support/fake_app_controller.h"
#include "support/test_paths.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FakeAppController;

namespace {
ImagePtr Photo(int w, int h) {
  auto img = std::make_shared<Image>(w, h, "photo");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->SetPixel32(x, y, {std::uint8_t(x), std::uint8_t(y), 90, 255});
  img->Apply();
  return img;
}
}  // namespace

// The manual screen as its C++ objects, over a viewing area 1080 x 950 units in a (hidden) window of
// the canvas' size, so one canvas unit is one screen pixel.
class ManualScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(RenderContext::Get(), nullptr) << RenderContext::Error().toStdString();
    app.screenWidth = 1080;
    links.services = {&app, &preferences, &input, &images, nullptr, nullptr, nullptr, &clock};
    preferences.SetString("HLV-settings_data", QString("{\"BrushVerticalOffset\":%1}").arg(offset()));
    settings.emplace(&preferences, &app);
    links.settings = &*settings;
    settings->Init();
    links.flow = &flow;
    studio = std::make_unique<StudioSplash>(links);
    links.splash = studio.get();
    manual = std::make_unique<StudioManual>(links);
    links.manual = manual.get();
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
    manual.reset();
    studio.reset();
  }
  virtual int offset() const { return 0; }

  UIStudioManual& screen() { return *ui->uiStudioManual; }
  void Open(ImagePtr photo) {
    flow.photo = std::move(photo);
    studio->StartPhoto();
    studio->ApplyColorsOnTexture();
    manual->StartPhoto();
    screen().Show();
  }
  // A point of the viewing area (origin at its centre, y up) in screen pixels (bottom-left origin).
  Vec2 AreaPoint(float ax, float ay) { return {540.f + ax, 1920.f - (160.f + 475.f) + ay}; }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) clock.Tick(1.0 / 30);
  }
  // Two fingers going from `from` to `to` pixels apart, their midpoint from `c0` to `c1` (area points).
  void Pinch(float from, float to, Vec2 c0 = {0, 0}, Vec2 c1 = {0, 0}) {
    screen().imagePointer->OnPinch({AreaPoint(c1.x, c1.y), AreaPoint(c0.x, c0.y), to, from});
  }

  FakeAppServices app;
  FakePreferenceStore preferences;
  FakeInput input;
  FrameClock clock;
  QtImageLoader images{SourcePath("assets")};
  FakeAppController flow;
  std::optional<SettingsManager> settings;
  ScreenLinks links;
  std::unique_ptr<StudioSplash> studio;
  std::unique_ptr<StudioManual> manual;
  std::unique_ptr<UIController> ui;
  QQuickWindow window;
  QQuickItem* area = nullptr;
  RawImageView* view = nullptr;
};

TEST_F(ManualScreenTest, ShowStartsAtZoomOneWithDrawAndBrush40) {
  Open(Photo(540, 360));
  EXPECT_TRUE(screen().IsActive());
  EXPECT_EQ(ui->uiTopBar->title->text(), "Manual Edit");
  EXPECT_EQ(screen().Mode(), UIStudioManual::EditMode::Draw);
  EXPECT_FALSE(screen().selectorColor->interactable());
  EXPECT_TRUE(screen().selectorErase->interactable());
  EXPECT_TRUE(screen().drawGroup->active());
  EXPECT_FALSE(screen().navigationGroup->active());
  EXPECT_EQ(screen().BrushSize(), 40);
  EXPECT_DOUBLE_EQ(screen().zoom(), 1.0);
  EXPECT_DOUBLE_EQ(view->width(), 1080);
  EXPECT_DOUBLE_EQ(view->height(), 720);
  EXPECT_EQ(screen().BrushDiameter(), 20);  // 540 px over 1080 units: half a pixel a unit

  Open(Photo(300, 600));  // tall: 950 high, narrower
  EXPECT_NEAR(view->height(), 950, 1e-3);
  EXPECT_NEAR(view->width(), 475, 1e-3);
}

TEST_F(ManualScreenTest, ScreenPointsMapToPhotoPixelsUnderZoomAndPan) {
  Open(Photo(540, 360));  // shown 1080 x 720: two units a pixel at zoom 1
  struct Case {
    float zoom, panX, panY;  // pan applied as a one-finger drag in Move, in screen pixels
    float ax, ay;            // the touch, in the viewing area
  };
  const Case cases[] = {{1, 0, 0, 0, 0},      {1, 0, 0, -539, -359}, {1, 0, 0, 539, 359}, {2, 0, 0, 0, 0},
                        {2, 0, 0, 200, -100}, {2, 300, -200, 0, 0},  {4, -900, 500, 10, 10}};
  for (const Case& c : cases) {
    Open(Photo(540, 360));
    if (c.zoom != 1) screen().ZoomAbout(AreaPoint(0, 0), c.zoom);
    screen().OnSelectNavigation();
    screen().imagePointer->OnDrag({0, AreaPoint(0, 0), {c.panX, c.panY}});
    // Independently: the view's centre sits at the clamped pan; its size is the base times the zoom.
    const float w = 1080 * c.zoom, h = 720 * c.zoom;
    const float ex = (w - 1080) / 2, ey = (h - 720) / 2;
    const float px = std::clamp(c.panX, -ex, ex), py = std::clamp(c.panY, -ey, ey);
    const float wantX = (c.ax - px + w / 2) * 540 / w, wantY = (c.ay - py + h / 2) * 540 / w;
    const Vec2 got = screen().GetImagePoint(AreaPoint(c.ax, c.ay));
    EXPECT_NEAR(got.x, wantX, 1.01) << "zoom " << c.zoom << " pan " << c.panX << "," << c.panY;
    EXPECT_NEAR(got.y, wantY, 1.01) << "zoom " << c.zoom << " pan " << c.panX << "," << c.panY;
  }
}

TEST_F(ManualScreenTest, DrawClearsEraseCoversAndUndoTakesBackTheStrokeOnlyInThoseTools) {
  Open(Photo(540, 360));
  const Vec2 at = AreaPoint(0, 0);  // the photo's centre, (270, 180)
  screen().imagePointer->OnPointerDown({0, at, {}});
  EXPECT_TRUE(screen().cursorImage->active());
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 0);
  screen().imagePointer->OnDrag({0, AreaPoint(40, 0), {40, 0}});
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(290, 180).a, 0);
  screen().imagePointer->OnPointerUp({0, AreaPoint(40, 0), {}});
  EXPECT_FALSE(screen().cursorImage->active());

  screen().OnSelectNavigation();
  screen().selectorUndo->click();  // nothing in Move
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 0);
  screen().OnSelectOriginal();
  EXPECT_FALSE(manual->Canvas().Layer(1).active);
  screen().selectorUndo->click();  // nor in Original
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 0);
  screen().OnSelectErase();
  EXPECT_TRUE(manual->Canvas().Layer(1).active);
  screen().selectorUndo->click();
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 255);

  screen().imagePointer->OnPointerDown({0, at, {}});  // Erase: grey covers (already covered)
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 255);
  // Still a step: over another bake (Back and Next) the same stroke may change pixels.
  EXPECT_TRUE(manual->CanUndoMove());
}

TEST_F(ManualScreenTest, UndoAndRedoArePressableOnlyWhenAStrokeCanGoOrComeBack) {
  Open(Photo(540, 360));
  const Vec2 at = AreaPoint(0, 0);  // the photo's centre, (270, 180)
  const auto stroke = [&](float dx) {
    screen().imagePointer->OnPointerDown({0, AreaPoint(dx, 0), {}});
    screen().imagePointer->OnPointerUp({0, AreaPoint(dx, 0), {}});
  };
  EXPECT_FALSE(screen().selectorRedo->interactable());
  EXPECT_FALSE(screen().selectorUndo->interactable());  // nothing to undo: it looks disabled
  stroke(0);
  EXPECT_TRUE(screen().selectorUndo->interactable());
  stroke(200);
  EXPECT_FALSE(screen().selectorRedo->interactable());
  screen().selectorUndo->click();
  EXPECT_TRUE(screen().selectorRedo->interactable());
  screen().selectorUndo->click();
  EXPECT_FALSE(screen().selectorUndo->interactable());
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 255);
  screen().selectorRedo->click();
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 0);
  EXPECT_TRUE(screen().selectorRedo->interactable());  // the second stroke is still undone

  screen().OnSelectNavigation();  // Redo, like Undo, acts only with Draw and Erase
  EXPECT_FALSE(screen().selectorRedo->interactable());
  screen().OnSelectErase();
  EXPECT_TRUE(screen().selectorRedo->interactable());
  EXPECT_TRUE(screen().selectorUndo->interactable());

  screen().imagePointer->OnPointerDown({0, at, {}});  // a new stroke: nothing left to redo
  EXPECT_FALSE(screen().selectorRedo->interactable());
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 255);
  screen().imagePointer->OnPointerUp({0, at, {}});
  screen().selectorUndo->click();
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 0);
  EXPECT_EQ(manual->Edit().Strokes().size(), 2u);

  Open(Photo(540, 360));  // a new photo: no strokes at all
  EXPECT_FALSE(screen().selectorRedo->interactable());
  EXPECT_FALSE(screen().selectorUndo->interactable());
  EXPECT_FALSE(manual->CanUndoMove());
}

TEST_F(ManualScreenTest, PinchZoomsByTheFingersRatioAboutThemWithinOneAndTenAndBlocksPanningUntilItEnds) {
  Open(Photo(540, 360));
  screen().OnSelectNavigation();
  screen().imagePointer->OnDrag({0, AreaPoint(0, 0), {100, 0}});
  EXPECT_DOUBLE_EQ(view->localPosition().x(), 0);  // at zoom 1 nothing moves

  Pinch(200, 180);  // together at zoom 1: nothing changes
  EXPECT_DOUBLE_EQ(screen().zoom(), 1.0);
  // Apart to 1.5 times the distance about a point right of the centre: the photo point there stays.
  const Vec2 under = screen().GetImagePoint(AreaPoint(200, 50));
  Pinch(200, 300, {200, 50}, {200, 50});
  EXPECT_NEAR(screen().zoom(), 1.5, 1e-6);
  EXPECT_NEAR(view->width(), 1620, 1e-3);
  const Vec2 still = screen().GetImagePoint(AreaPoint(200, 50));
  EXPECT_NEAR(still.x, under.x, 1.01);
  EXPECT_NEAR(still.y, under.y, 1.01);
  // The midpoint moving 40 px left pans the photo with it.
  Pinch(300, 300, {200, 50}, {160, 50});
  const Vec2 moved = screen().GetImagePoint(AreaPoint(160, 50));
  EXPECT_NEAR(moved.x, under.x, 1.01);
  EXPECT_NEAR(moved.y, under.y, 1.01);

  const double x = view->localPosition().x();
  screen().imagePointer->OnDrag({0, AreaPoint(0, 0), {-50, 0}});
  EXPECT_DOUBLE_EQ(view->localPosition().x(), x);  // blocked while the pinch lasts
  screen().imagePointer->OnPinchEnd();
  screen().imagePointer->OnDrag({0, AreaPoint(0, 0), {-50, 0}});
  EXPECT_DOUBLE_EQ(view->localPosition().x(), x - 50);

  for (int i = 0; i < 10; ++i) Pinch(100, 200);
  EXPECT_DOUBLE_EQ(screen().zoom(), 10.0);
  EXPECT_DOUBLE_EQ(view->width(), 10800);
  for (int i = 0; i < 10; ++i) Pinch(200, 100);
  EXPECT_DOUBLE_EQ(screen().zoom(), 1.0);
  EXPECT_DOUBLE_EQ(view->localPosition().x(), 0);

  // Other tools ignore pinches.
  screen().OnSelectColor();
  Pinch(100, 300);
  EXPECT_DOUBLE_EQ(screen().zoom(), 1.0);
}

TEST_F(ManualScreenTest, TheBrushShrinksInPixelsWithZoomAndCanReachZero) {
  Open(Photo(54, 36));  // a tenth of a pixel a unit
  EXPECT_EQ(screen().BrushDiameter(), 2);
  screen().ZoomAbout(AreaPoint(0, 0), 10);
  EXPECT_EQ(screen().BrushDiameter(), 0);
  const auto before = manual->WorkingImage()->Pixels32();
  screen().imagePointer->OnPointerDown({0, AreaPoint(0, 0), {}});
  EXPECT_EQ(manual->WorkingImage()->Pixels32(), before);
  Open(Photo(54, 36));  // again at zoom 1
  EXPECT_DOUBLE_EQ(screen().zoom(), 1.0);
  EXPECT_EQ(screen().BrushDiameter(), 2);
}

TEST_F(ManualScreenTest, TheSizeIndicatorShowsForASecondAfterEachChangeOnlyWhileShown) {
  screen().brushSizeSlider->setValue(60);  // hidden screen: the size changes, no indicator
  EXPECT_EQ(screen().BrushSize(), 60);
  EXPECT_FALSE(screen().brushSizeIndicator->active());
  Open(Photo(540, 360));
  screen().brushSizeSlider->setValue(70);
  EXPECT_TRUE(screen().brushSizeIndicator->active());
  EXPECT_DOUBLE_EQ(screen().brushSizeIndicator->size().width(), 77);
  Tick(20);
  screen().brushSizeSlider->setValue(80);  // restarts the wait
  Tick(20);
  EXPECT_TRUE(screen().brushSizeIndicator->active());
  Tick(10);
  EXPECT_FALSE(screen().brushSizeIndicator->active());
}

TEST_F(ManualScreenTest, DesktopWheelZoomsAboutThePointer) {
  Open(Photo(540, 360));
  const Vec2 pointer = AreaPoint(300, 100);
  const Vec2 before = screen().GetImagePoint(pointer);
  screen().imagePointer->OnWheel({pointer, 3});
  EXPECT_NEAR(screen().zoom(), 1.25 * 1.25 * 1.25, 1e-4);
  const Vec2 after = screen().GetImagePoint(pointer);
  EXPECT_NEAR(after.x, before.x, 1.01);  // the same photo point stays under the pointer
  EXPECT_NEAR(after.y, before.y, 1.01);
}

class ManualScreenOffsetTest : public ManualScreenTest {
  int offset() const override { return 50; }
};

TEST_F(ManualScreenOffsetTest, APositiveOffsetPaintsAboveTheFinger) {
  Open(Photo(540, 360));
  screen().imagePointer->OnPointerDown({0, AreaPoint(0, 0), {}});
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 255);  // under the finger: untouched
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 205).a, 0);    // 50 px above: 25 photo pixels
  EXPECT_NEAR(screen().cursorImage->position().y(), 50, 1e-3);
}

TEST_F(ManualScreenOffsetTest, ANewOffsetAppliesToTheNextStroke) {
  Open(Photo(540, 360));
  settings->SetSetting(SettingsManager::SettingType::BrushVerticalOffset,
                              -50);  // changed in the settings
  screen().imagePointer->OnPointerDown({0, AreaPoint(0, 0), {}});
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 205).a, 255);  // not above any more
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 155).a, 0);    // 50 px below: 25 photo pixels
  EXPECT_NEAR(screen().cursorImage->position().y(), -50, 1e-3);
}

// The hardness and opacity sliders and the smart switch set the strokes that follow them.
TEST_F(ManualScreenTest, TheBrushControlsSetTheNextStrokes) {
  Open(Photo(540, 360));
  EXPECT_DOUBLE_EQ(screen().brushHardnessSlider->value(), 1.0);
  EXPECT_DOUBLE_EQ(screen().brushOpacitySlider->value(), 1.0);
  EXPECT_FALSE(screen().smartBrushToggle->isOn());
  const auto stroke = [&](float ax) {
    screen().imagePointer->OnPointerDown({0, AreaPoint(ax, 0), {}});
    screen().imagePointer->OnPointerUp({0, AreaPoint(ax, 0), {}});
    return manual->Edit().Applied().back();
  };
  EXPECT_TRUE(stroke(-300).IsPlain());
  screen().brushHardnessSlider->setValue(0.25);
  screen().brushOpacitySlider->setValue(0.5);
  screen().smartBrushToggle->setIsOn(true);
  const BrushStroke soft = stroke(0);
  EXPECT_FLOAT_EQ(soft.hardness, 0.25f);
  EXPECT_FLOAT_EQ(soft.opacity, 0.5f);
  EXPECT_TRUE(soft.smart);
  // Half the way at the centre of the disc: the bake's 255 to 128.
  EXPECT_EQ(manual->WorkingImage()->GetPixel32(270, 180).a, 128);
}

// While a finger paints the loupe shows the spot under the brush above it, with the brush's
// outline at the loupe's magnification; near the top it goes aside; the finger up hides it.
TEST_F(ManualScreenTest, TheLoupeShowsWhileAFingerPaintsClearOfIt) {
  Open(Photo(540, 360));  // two units a pixel
  const Loupe& loupe = *screen().loupe;
  EXPECT_FALSE(loupe.active());
  screen().imagePointer->OnPointerDown({0, AreaPoint(0, 0), {}});
  ASSERT_TRUE(loupe.active());
  EXPECT_EQ(loupe.Side(), LoupeSide::Above);
  EXPECT_NEAR(loupe.centre().x(), 540, 1e-6);
  EXPECT_NEAR(loupe.centre().y(), 475 - Loupe::kGap - Loupe::kDiameter / 2, 1e-6);
  EXPECT_NEAR(loupe.outline(), screen().BrushDiameter() * 2 * Loupe::kMagnification, 1e-6);
  ASSERT_TRUE(loupe.spot->Picture());
  EXPECT_EQ(loupe.spot->Picture()->Width(), 64);  // 320 units over 2 x 2.5
  screen().imagePointer->OnDrag({0, AreaPoint(-100, 440), {-100, 440}});  // up to the area's top, left half
  EXPECT_EQ(loupe.Side(), LoupeSide::Right);
  screen().imagePointer->OnPointerUp({0, AreaPoint(-100, 440), {}});
  EXPECT_FALSE(loupe.active());
  // Moving the photo shows no loupe.
  screen().OnSelectNavigation();
  screen().imagePointer->OnPointerDown({0, AreaPoint(0, 0), {}});
  EXPECT_FALSE(loupe.active());
}
