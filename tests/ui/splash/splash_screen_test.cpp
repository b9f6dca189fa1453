/*
 * Drives the splash screen through its own controls and checks both ends: what the screen shows,
 * and what reached the studio's material, layers and kept colours. A test opens a photo first,
 * since touches sample that photo to fill the swatches. Pressing a swatch, or calling
 * AddNewColorBox directly, turns a colour into a filter row, and the rows are packed and passed on
 * to the studio. Top bar presses are counted by the flow double, so no later step has to run.
 */
#include "ui/screen_fixture.h"
#include "studios/studio_splash.h"

using namespace halvane;
using halvane::test::Uniform;

class SplashScreenTest : public test::FilterScreenTest<StudioSplash, UIStudioSplash, &UIController::uiStudio> {
 protected:
  // The conversion truncates twice, so the pixel read may be a neighbour of the one aimed at.
  bool NearPixel(const Color& c, int x, int y) {
    // The match is exact in 32-bit form against any of nine pixels: aiming at (100, 149) accepts x
    // 99 to 101 and y 148 to 150. The reads go one pixel past the aim, so aim at least one pixel
    // inside the photo.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (studio->GetOriginalTexture()->GetPixel32(x + dx, y + dy) == c.To32()) return true;
    return false;
  }
  // Read from the material and not from the list of rows, so a row that never reached the studio
  // fails the check.
  int FilterCount() { return studio->GreyMaterial()->GetInt("_ColorFilterCount"); }
};

TEST_F(SplashScreenTest, ShowStartsCleanAndSetsTheTopBar) {
  Open();
  EXPECT_TRUE(screen().IsActive());
  EXPECT_EQ(ui->uiTopBar->title->text(), "Color Splash");
  EXPECT_EQ(ui->uiTopBar->nextText->text(), "Next");
  EXPECT_TRUE(ui->uiTopBar->backButton->active());
  EXPECT_TRUE(screen().addColorHintBox->active());
  EXPECT_EQ(screen().colorBoxesModel->rowCount(), 0);
  for (int i = 0; i < UIStudioSplash::kPreselectCount; ++i) EXPECT_EQ(Swatch(i), (Color{1, 1, 1, 1}));
  EXPECT_EQ(FilterCount(), 0);
  EXPECT_EQ(view->Target(), studio->GetRenderTexture());

  screen().Preselect(0)->actionButton->click();  // white, before any touch: nothing
  EXPECT_TRUE(screen().ColorBoxes().empty());

  ui->uiTopBar->nextButton->click();
  EXPECT_EQ(flow.nextCount, 1);
  ui->uiTopBar->backButton->click();
  EXPECT_EQ(flow.backCount, 1);
}

// The photo fills its area as far as its proportions let it, centred, and follows the area's size.
TEST_F(SplashScreenTest, TheImageFitsItsAreaCentredAndFollowsItsSize) {
  struct Case {
    int w, h;
    double areaW, areaH;
    double viewW, viewH;
  };
  // The scale is the smaller of the two side ratios. For 600x400 in 1080x950 these are 1.8 and
  // 2.375, so 1.8 gives 1080x720; for 300x400 in 1320x920 they are 4.4 and 2.3, so 2.3 gives
  // 690x920.
  const Case cases[] = {{1080, 540, 1080, 950, 1080, 540}, {600, 400, 1080, 950, 1080, 720},
                        {400, 1200, 1080, 950, 950.0 / 3, 950}, {300, 400, 1080, 1440, 1080, 1440},
                        {400, 300, 1320, 920, 1226.667, 920}, {300, 400, 1320, 920, 690, 920}};
  for (const Case& c : cases) {
    area->setSize({c.areaW, c.areaH});
    Open(Uniform(c.w, c.h, {10, 200, 10, 255}));
    EXPECT_NEAR(view->width(), c.viewW, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(view->height(), c.viewH, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(view->x() + view->width() / 2, c.areaW / 2, 1e-3);
    EXPECT_NEAR(view->y() + view->height() / 2, c.areaH / 2, 1e-3);
  }
  // A turn of the phone: the same photo fitted into the new area.
  area->setSize({1080, 950});
  // Nothing is reopened here, so the view has to react to the area alone. The photo is still the
  // last case's 300x400: 950 / 400 = 2.375, and 300 * 2.375 = 712.5.
  EXPECT_NEAR(view->height(), 950, 1e-3);
  EXPECT_NEAR(view->width(), 712.5, 1e-3);
}

TEST_F(SplashScreenTest, ATouchFillsTheSwatchesWithTheColourThereAndDistinctOnesAround) {
  Open();
  Touch(100, 149);
  EXPECT_TRUE(NearPixel(Swatch(0), 100, 149));
  for (int i = 1; i < UIStudioSplash::kPreselectCount; ++i) {
    const Color c = Swatch(i);
    for (int j = 0; j < i; ++j) {
      const Color d = Swatch(j);
      // Squared RGB distance without alpha, so the 0.01 limit means more than 0.1 apart, about 26
      // steps of 255 if a single channel differs.
      const float dist = (c.r - d.r) * (c.r - d.r) + (c.g - d.g) * (c.g - d.g) + (c.b - d.b) * (c.b - d.b);
      EXPECT_GT(dist, 0.01f) << i << " vs " << j;
    }
  }
  // Dragging refreshes them with every event, the release included.
  screen().imagePointer->OnDrag({0, ScreenPoint(400, 300), {}});
  EXPECT_TRUE(NearPixel(Swatch(0), 400, 300));
  // The release has its own position, away from the last drag, which shows that it samples again
  // and doesn't just keep the dragged colour.
  screen().imagePointer->OnPointerUp({0, ScreenPoint(500, 50), {}});
  EXPECT_TRUE(NearPixel(Swatch(0), 500, 50));
}

TEST_F(SplashScreenTest, OnAUniformPhotoEverySwatchIsTheSameAndOnlyTheFirstPressAdds) {
  Open(Uniform(300, 200, {30, 120, 200, 255}));
  Touch(150, 100);
  for (int i = 0; i < UIStudioSplash::kPreselectCount; ++i) EXPECT_EQ(Swatch(i).To32(), (Color32{30, 120, 200, 255}));
  // The first press adds the colour; the others offer the same one again and must not make a
  // second row.
  for (int i = 0; i < UIStudioSplash::kPreselectCount; ++i) screen().Preselect(i)->actionButton->click();
  EXPECT_EQ(screen().ColorBoxes().size(), 1u);
  EXPECT_EQ(FilterCount(), 1);
}

TEST_F(SplashScreenTest, DirectionsLeavingThePhotoAtOnceKeepTheirEarlierColour) {
  Open(Uniform(300, 200, {30, 120, 200, 255}));
  Touch(0, 100);  // at the left edge: the leftward directions stop at their first step
  int transparent = 0;
  // Slot 0 is left out because it holds the touched colour itself. Each comparison adds 0 or 1.
  for (int i = 1; i < UIStudioSplash::kPreselectCount; ++i) transparent += Swatch(i) == Color{};
  EXPECT_GT(transparent, 0);  // slots that never sampled keep transparent black
  // Below the number of slots after the first, so at least one direction did find a colour.
  EXPECT_LT(transparent, UIStudioSplash::kPreselectCount - 1);
}

TEST_F(SplashScreenTest, FiltersAddNewestFirstUpToTwentyFiveAndThenTouchesChangeNothing) {
  Open(Uniform(300, 200, {30, 120, 200, 255}));
  // Red runs from 1/30 to 25/30 with green and blue fixed, so no two colours are equal and none is
  // black or white. Neighbours differ by only 0.033, closer than two swatches may be on a varied
  // photo, and are still accepted as separate filters.
  for (int i = 0; i < MAX_COLORS; ++i) screen().AddNewColorBox({float(i + 1) / 30.f, 0.5f, 0.2f, 1.f});
  screen().AddNewColorBox({0, 0, 0, 1});  // black and white are never added
  screen().AddNewColorBox({1, 1, 1, 1});
  ASSERT_EQ(screen().ColorBoxes().size(), 25u);
  EXPECT_EQ(FilterCount(), 25);
  EXPECT_FALSE(screen().addColorHintBox->active());
  // The list shows the newest first; the studio gets them oldest first.
  EXPECT_EQ(screen().colorBoxesModel->At(0), screen().ColorBoxes().back());
  EXPECT_EQ(studio->LastKeptColors().front(), *screen().ColorBoxes().front()->Pack());
  // Black and white came when the list was already full, yet they raise no message: they are
  // dropped silently, unlike a real colour over the limit.
  EXPECT_FALSE(ui->uiInfo->IsActive());
  screen().AddNewColorBox({0.9f, 0.1f, 0.1f, 1.f});
  EXPECT_EQ(screen().ColorBoxes().size(), 25u);
  // The 26th says why nothing was added.
  ASSERT_TRUE(ui->uiInfo->IsActive());
  EXPECT_EQ(ui->uiInfo->infoText->text(), "You can pick up to 25 colors. Remove one to add another.");
  ui->uiInfo->Hide();

  // A touch that got through would turn this swatch into the photo's 30, 120, 200, so an unchanged
  // value proves the touch was ignored.
  const Color before = Swatch(0);
  Touch(150, 100);
  EXPECT_EQ(Swatch(0), before);
}

TEST_F(SplashScreenTest, ASpreadChangeReachesTheStudioAndTurnsTheCompareToggleOff) {
  Open();
  screen().AddNewColorBox(studio->GetColorAtPosition(100, 149));
  UIStudioColorBox& row = *screen().ColorBoxes().front();
  EXPECT_DOUBLE_EQ(row.toleranceSlider->minimum(), double(MinSpread));
  EXPECT_DOUBLE_EQ(row.toleranceSlider->maximum(), double(MaxSpread));
  EXPECT_FLOAT_EQ(row.toleranceSlider->Value(), InitialSpread);

  screen().showOriginalToggle->setIsOn(true);
  EXPECT_FALSE(studio->Canvas().Layer(1).active);  // only the colour photo shows
  // One slider move has to reach the row's packed colour, the material's spread array and the
  // row's upper colour sample. It also ends the comparison, as the grey layer must be back for the
  // new spread to be seen. Index 0 is the only filter.
  row.toleranceSlider->setValue(0.35);
  EXPECT_FALSE(screen().showOriginalToggle->isOn());
  EXPECT_TRUE(studio->Canvas().Layer(1).active);
  EXPECT_FLOAT_EQ(row.Pack()->spread, 0.35f);
  EXPECT_FLOAT_EQ(studio->GreyMaterial()->GetFloatArray("_ColorSpreads")[0], 0.35f);
  EXPECT_EQ(row.colorImageMax->GetColor(), row.Pack()->GetSpreadMax());
}

TEST_F(SplashScreenTest, RemovingAsksFirstAndTheLastRemovalShowsTheHintAgain) {
  Open();
  screen().AddNewColorBox(studio->GetColorAtPosition(100, 149));
  // The click only opens the question. The row must survive a cancel, and goes only on accept,
  // together with its entry in the material.
  screen().ColorBoxes().front()->removeButton->click();
  UIAlerts& alerts = *ui->uiAlerts;
  ASSERT_TRUE(alerts.IsShowingConfirmation());
  EXPECT_EQ(alerts.ConfirmationText(), "Are you sure to remove this color filter?");
  alerts.confirmation->cancelButton->click();
  EXPECT_EQ(screen().ColorBoxes().size(), 1u);
  screen().ColorBoxes().front()->removeButton->click();
  alerts.confirmation->acceptButton->click();
  EXPECT_TRUE(screen().ColorBoxes().empty());
  EXPECT_TRUE(screen().addColorHintBox->active());
  EXPECT_EQ(FilterCount(), 0);
}

TEST_F(SplashScreenTest, NextResendsTheFiltersBeforeTheFlowBakes) {
  Open();
  screen().AddNewColorBox(studio->GetColorAtPosition(100, 149));
  // Empties the studio's kept colours while the screen still has its row. Unless Next sends the
  // rows again, the count checked below would be 0.
  studio->PrepareColorsAsync({});  // as after a return from the manual step
  ui->uiTopBar->nextButton->click();
  EXPECT_EQ(studio->LastKeptColors().size(), 1u);
  EXPECT_EQ(flow.nextCount, 1);

  // Back from the manual step: the rows are kept.
  screen().Hide();
  // Returning this way keeps the rows and sets the title again, whereas opening a photo starts
  // from an empty list.
  screen().ShowFromBack();
  EXPECT_EQ(screen().ColorBoxes().size(), 1u);
  EXPECT_EQ(ui->uiTopBar->title->text(), "Color Splash");
  // A new photo clears them.
  Open();
  EXPECT_TRUE(screen().ColorBoxes().empty());
}
