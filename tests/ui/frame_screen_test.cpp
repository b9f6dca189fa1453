/*
 * Drives the colour frame screen together with its studio and checks that the two agree on the
 * chosen frame, offset, size and colour swap. Drags are handed straight to the photo's pointer
 * handler, while pinches and wheel turns go through the fixture's input and take effect on a Tick.
 * A pinch leaves both fingers down, so a test that wants to drag afterwards has to call Lift
 * first.
 */
#include "screen_fixture.h"
#include "studios/studio_frame.h"

using namespace halvane;
using halvane::test::Uniform;

class FrameScreenTest : public test::EditScreenTest<StudioFrame, UIStudioFrame, &UIController::uiStudioFrame> {
 protected:
  // Positive dy is up the screen. The touch position stays the same on each call, as these tests
  // vary only the delta.
  void Drag(float dx, float dy) { screen().imagePointer->OnDrag({0, {540, 1000}, {dx, dy}}); }
  // Two fingers moving apart by `spread` screen pixels over one frame (negative: together).
  void Pinch(float spread) {
    // The landing gets a Tick of its own, because the zoom follows the change in finger distance
    // from one update to the next and needs a starting distance of 200.
    input.SetTouch(0, {440, 1000});
    input.SetTouch(1, {640, 1000});
    Tick();
    // Each finger takes half the spread: 200 puts them at 340 and 740, now 400 apart. A spread of
    // -190 leaves 10 pixels between them; below -200 they would cross.
    input.SetTouch(0, {440 - spread / 2, 1000});
    input.SetTouch(1, {640 + spread / 2, 1000});
    Tick();
  }
  void Lift() {
    input.ReleaseAll();
    Tick();
  }
  // Null when no frame has that name. The tests use the result unchecked, so the names they pass
  // must match the studio's frames.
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
  // Asserted, not expected, since the loop indexes the boxes by the frames' count.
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
  // Together with the drag, this gives the second Open an offset and a swap to clear.
  studio->SwapFrameColorAreas();
  Open(Uniform(400, 800, {90, 140, 200, 255}));
  EXPECT_EQ(screen().FrameBoxes().size(), frames.size());
  EXPECT_EQ(screen().framesContainer->rowCount(), int(frames.size()));
  EXPECT_EQ(screen().Offset(), (Vec2{0, 0}));
  EXPECT_EQ(studio->Offset(), (Vec2{0, 0}));
  EXPECT_FALSE(studio->IsSwapped());
  // The photo's height over its width, 800 / 400.
  EXPECT_NEAR(studio->Size().y, 2.f, 1e-5);
  EXPECT_NEAR(view->height(), 950, 1e-3);
  EXPECT_NEAR(view->width(), 475, 1e-3);
}

TEST_F(FrameScreenTest, ADragMovesTheFrameWithTheFingerWithinHalfAScale) {
  Open();
  Drag(108, -72);  // right and down, a tenth of the view each way
  // 108 of 1080 pixels is a tenth of the view, and the offset moves half of that, against the
  // finger: -0.05.
  EXPECT_NEAR(screen().Offset().x, -0.05f, 1e-6);
  EXPECT_NEAR(screen().Offset().y, 0.05f, 1e-6);
  EXPECT_EQ(studio->Offset(), screen().Offset());
  // Each drag is worth about 0.23 across, so thirty run far past the limit.
  for (int i = 0; i < 30; ++i) Drag(-500, 500);
  EXPECT_FLOAT_EQ(screen().Offset().x, 0.5f);
  EXPECT_FLOAT_EQ(screen().Offset().y, -0.5f);

  // Choosing another frame starts it plain; its own button again changes nothing.
  UIStudioFrame_FrameBox* heart = Box("Heart");
  heart->actionButton->click();
  EXPECT_EQ(studio->CurrentFrame(), heart->Frame());
  EXPECT_TRUE(heart->selected());
  EXPECT_FALSE(screen().FrameBoxes().front()->selected());
  EXPECT_EQ(screen().Offset(), (Vec2{0, 0}));
  Drag(108, 0);
  heart->actionButton->click();
  EXPECT_NEAR(studio->Offset().x, -0.05f, 1e-6);

  // A frame that stays put ignores drags.
  Box("Squares")->actionButton->click();
  Drag(108, 72);
  EXPECT_EQ(studio->Offset(), (Vec2{0, 0}));
}

TEST_F(FrameScreenTest, APinchScalesTheFrameWithinItsLimitsAndHoldsDragsUntilTheFingersLift) {
  Open();
  Pinch(200);  // apart: the scale factor falls, the frame grows
  const float grown = screen().Zoom();
  // 200 / 1080 * 20 is about 3.70, and a thirtieth of that is 0.123, so the factor falls from 1 to
  // about 0.877.
  EXPECT_NEAR(grown, 1.f - (1.f / 30.f) * (200.f / 1080.f * 20.f), 1e-4);
  EXPECT_FLOAT_EQ(studio->Size().x, grown);
  EXPECT_TRUE(screen().HasZoomedRecently());
  Drag(100, 0);
  EXPECT_EQ(screen().Offset(), (Vec2{0, 0}));  // held while two fingers were down last update
  Lift();
  EXPECT_FALSE(screen().HasZoomedRecently());
  Drag(100, 0);
  EXPECT_LT(screen().Offset().x, 0.f);

  struct Limit {
    float spread, zoom, offsetLimit;
  };
  // The offset limit is half the zoom at either end. At the rate above, a pinch of -190 adds about
  // 0.117, so twenty are enough to reach 2 from 0.877.
  for (const Limit& l : {Limit{-190, 2.f, 1.f}, Limit{4000, 0.45f, 0.225f}}) {
    for (int i = 0; i < 20; ++i) {
      Pinch(l.spread);
      Lift();
    }
    EXPECT_FLOAT_EQ(screen().Zoom(), l.zoom);
    for (int i = 0; i < 40; ++i) Drag(-600, -600);
    EXPECT_FLOAT_EQ(screen().Offset().x, l.offsetLimit);
    EXPECT_FLOAT_EQ(screen().Offset().y, l.offsetLimit);
  }

  // A frame that keeps its size ignores pinches.
  Box("Half")->actionButton->click();
  // The frame before was left at zoom 0.45, so a zoom of 1 shows both the fresh start and the
  // ignored pinch.
  Pinch(400);
  EXPECT_FLOAT_EQ(screen().Zoom(), 1.f);
  EXPECT_FLOAT_EQ(studio->Size().x, 1.f);
}

TEST_F(FrameScreenTest, TheWheelOverThePhotoSizesTheFrame) {
  Open();
  // y counts up from the bottom of a 1920 high screen; 360 is half the view's height of 720.
  input.SetPointer({540, 1920 - 160 - 360});  // the view's centre
  input.Wheel(2);
  Tick();
  EXPECT_NEAR(screen().Zoom(), 1.f / (UIStudioFrame::kWheelZoomStep * UIStudioFrame::kWheelZoomStep), 1e-5);
  EXPECT_EQ(studio->Size().x, screen().Zoom());
  // The same zoom is expected after this turn, as the wheel sizes the frame only over the photo.
  input.SetPointer({540, 100});  // over the frame buttons
  input.Wheel(-3);
  Tick();
  EXPECT_NEAR(screen().Zoom(), 1.f / (UIStudioFrame::kWheelZoomStep * UIStudioFrame::kWheelZoomStep), 1e-5);
}

TEST_F(FrameScreenTest, TheButtonsReachTheStudioAndTheFlowAndBackKeepsEverything) {
  Open();
  Box("Star")->actionButton->click();
  Pinch(100);
  Lift();
  Drag(50, 20);
  screen().SwapFrameColorAreasButton->click();
  EXPECT_TRUE(studio->IsSwapped());
  // Taken before leaving, so that the return is compared with the state the user left.
  const Vec2 offset = studio->Offset(), size = studio->Size();

  ui->uiTopBar->nextButton->click();
  EXPECT_EQ(flow.nextCount, 1);
  // The flow here only counts the click on Next, so the test itself makes the trip to the next
  // screen and back.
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
