#include "ui/screen_fixture.h"
#include "studios/studio_frame.h"

using namespace halvane;
using halvane::test::Uniform;

class FrameScreenTest : public test::EditScreenTest<StudioFrame, UIStudioFrame, &UIController::uiStudioFrame> {
 protected:
  // One finger moving by (dx, dy) screen pixels over the photo; one canvas unit is one pixel here.
  void Drag(float dx, float dy) { screen().imagePointer->OnDrag({0, {540 + dx, 1000 + dy}, {dx, dy}}); }
  // Two fingers about the view's centre going from `from` to `to` pixels apart.
  void Pinch(float from, float to) {
    const Vec2 centre = ViewCentre();
    screen().imagePointer->OnPinch({centre, centre, to, from});
  }
  void Lift() { screen().imagePointer->OnPinchEnd(); }
  Vec2 ViewCentre() {
    const QPointF c = view->mapToScene({view->width() / 2, view->height() / 2});
    return {float(c.x()), float(1920 - c.y())};
  }
  UIStudioFrame_FrameBox* Box(const QString& name) {
    for (UIStudioFrame_FrameBox* b : screen().FrameBoxes())
      if (b->Frame()->FrameName == name) return b;
    return nullptr;
  }
};

TEST_F(FrameScreenTest, ShowListsEveryFrameOnceAndAppliesTheFirstAfresh) {
  Open();
  EXPECT_TRUE(screen().IsActive());
  EXPECT_EQ(ui->uiTopBar->title->text(), "Color Frame");
  EXPECT_EQ(ui->uiTopBar->nextText->text(), "Next");
  EXPECT_FALSE(ui->blocker->IsActive());
  EXPECT_EQ(view->Target(), studio->GetRenderTexture());
  EXPECT_NEAR(view->width(), 1080, 1e-3);  // 600 x 400: full width
  EXPECT_NEAR(view->height(), 720, 1e-3);
  const auto& frames = studio->AvailableFrames();
  ASSERT_EQ(screen().FrameBoxes().size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    UIStudioFrame_FrameBox* box = screen().FrameBoxes()[i];
    EXPECT_EQ(box->Frame(), frames[i]);
    EXPECT_EQ(box->frameName->text(), frames[i]->FrameName);
    EXPECT_EQ(box->frameIcon->Picture(), frames[i]->FrameIcon());
    EXPECT_EQ(box->selected(), i == 0);
    EXPECT_TRUE(box->active());
  }
  EXPECT_EQ(studio->CurrentFrame(), frames.front());

  // The next photo, portrait, with the first frame moved: one button per frame again, and the first
  // frame applied afresh with the new photo's aspect.
  Drag(100, 0);
  studio->SwapFrameColorAreas();
  Open(Uniform(400, 800, {90, 140, 200, 255}));
  EXPECT_EQ(screen().FrameBoxes().size(), frames.size());
  EXPECT_EQ(screen().framesContainer->rowCount(), int(frames.size()));
  EXPECT_EQ(screen().Offset(), (Vec2{0, 0}));
  EXPECT_EQ(studio->Offset(), (Vec2{0, 0}));
  EXPECT_FALSE(studio->IsSwapped());
  EXPECT_NEAR(studio->Size().y, 2.f, 1e-5);
  EXPECT_NEAR(view->height(), 950, 1e-3);
  EXPECT_NEAR(view->width(), 475, 1e-3);
}

TEST_F(FrameScreenTest, ADragMovesTheFrameWithTheFingerWithinHalfAScale) {
  Open();  // 1080 x 720 on screen
  Drag(108, -72);  // right and down, a tenth of the view each way
  // The picture is sampled at uv * (1, 720 / 1080) + offset: a tenth of the view moves it a tenth
  // of the picture across and two thirds of that up.
  EXPECT_NEAR(screen().Offset().x, -0.1f, 1e-6);
  EXPECT_NEAR(screen().Offset().y, 0.1f * 720 / 1080, 1e-6);
  EXPECT_EQ(studio->Offset(), screen().Offset());
  for (int i = 0; i < 30; ++i) Drag(-500, 500);
  EXPECT_FLOAT_EQ(screen().Offset().x, 0.5f);
  EXPECT_FLOAT_EQ(screen().Offset().y, -0.5f);

  // Another shape keeps the place and size of the one before; its own button again changes nothing.
  Pinch(200, 300);
  Lift();
  const Vec2 offset = screen().Offset();
  const float zoom = screen().Zoom();
  ASSERT_LT(zoom, 1.f);
  UIStudioFrame_FrameBox* heart = Box("Heart");
  heart->actionButton->click();
  EXPECT_EQ(studio->CurrentFrame(), heart->Frame());
  EXPECT_TRUE(heart->selected());
  EXPECT_FALSE(screen().FrameBoxes().front()->selected());
  EXPECT_EQ(screen().Offset(), offset);
  EXPECT_EQ(studio->Offset(), offset);
  EXPECT_FLOAT_EQ(screen().Zoom(), zoom);
  EXPECT_FLOAT_EQ(studio->Size().x, zoom);
  Drag(108, 0);
  heart->actionButton->click();
  EXPECT_NEAR(studio->Offset().x, offset.x - 0.1f * zoom, 1e-6);

  // A frame that stays put ignores drags.
  Box("Squares")->actionButton->click();
  Drag(108, 72);
  EXPECT_EQ(studio->Offset(), (Vec2{0, 0}));
}

TEST_F(FrameScreenTest, APinchScalesTheFrameByTheFingersRatioWithinItsLimitsAndHoldsDragsUntilItEnds) {
  Open();
  Pinch(200, 400);  // twice as far apart: the picture twice as large, its scale factor halved
  EXPECT_FLOAT_EQ(screen().Zoom(), 0.5f);
  EXPECT_FLOAT_EQ(studio->Size().x, 0.5f);
  // About the fingers' midpoint, the view's centre: the picture point there stays there.
  EXPECT_NEAR(0.5f * 1.f + 0.f, 0.5f * screen().Zoom() + screen().Offset().x, 1e-6);
  EXPECT_TRUE(screen().HasZoomedRecently());
  const Vec2 held = screen().Offset();
  Drag(100, 0);
  EXPECT_EQ(screen().Offset(), held);  // no drags while the pinch lasts
  Lift();
  EXPECT_FALSE(screen().HasZoomedRecently());
  Drag(100, 0);
  EXPECT_LT(screen().Offset().x, held.x);

  struct Limit {
    float from, to, zoom, offsetLimit;
  };
  for (const Limit& l : {Limit{400, 200, 2.f, 1.f}, Limit{100, 400, 0.45f, 0.225f}}) {
    for (int i = 0; i < 5; ++i) {
      Pinch(l.from, l.to);
      Lift();
    }
    EXPECT_FLOAT_EQ(screen().Zoom(), l.zoom);
    for (int i = 0; i < 40; ++i) Drag(-600, -600);
    EXPECT_FLOAT_EQ(screen().Offset().x, l.offsetLimit);
    EXPECT_FLOAT_EQ(screen().Offset().y, l.offsetLimit);
  }

  // A frame that keeps its size ignores pinches.
  Box("Half")->actionButton->click();
  Pinch(100, 400);
  EXPECT_FLOAT_EQ(screen().Zoom(), 1.f);
  EXPECT_FLOAT_EQ(studio->Size().x, 1.f);
}

TEST_F(FrameScreenTest, TheWheelOverThePhotoSizesTheFrame) {
  Open();
  screen().imagePointer->OnWheel({ViewCentre(), 2});
  EXPECT_NEAR(screen().Zoom(), 1.f / (UIStudioFrame::kWheelZoomStep * UIStudioFrame::kWheelZoomStep), 1e-5);
  EXPECT_EQ(studio->Size().x, screen().Zoom());
}

TEST_F(FrameScreenTest, TheButtonsReachTheStudioAndTheFlowAndBackKeepsEverything) {
  Open();
  Box("Star")->actionButton->click();
  Pinch(200, 300);
  Lift();
  Drag(50, 20);
  screen().SwapFrameColorAreasButton->click();
  EXPECT_TRUE(studio->IsSwapped());
  const Vec2 offset = studio->Offset(), size = studio->Size();

  ui->uiTopBar->nextButton->click();
  EXPECT_EQ(flow.nextCount, 1);
  screen().Hide();
  studio->End();
  studio->StartFromBack();
  screen().ShowFromBack();
  EXPECT_TRUE(screen().IsActive());
  EXPECT_EQ(ui->uiTopBar->title->text(), "Color Frame");
  EXPECT_EQ(studio->CurrentFrame(), Box("Star")->Frame());
  EXPECT_TRUE(studio->IsSwapped());
  EXPECT_EQ(studio->Offset(), offset);
  EXPECT_EQ(studio->Size(), size);
  ui->uiTopBar->backButton->click();
  EXPECT_EQ(flow.backCount, 1);
}
