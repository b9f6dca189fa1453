#include <QSignalSpy>

#include <algorithm>

#include "core/oklab.h"
#include "core/swap_palette.h"
#include "core/swap_reference.h"
#include "ui/screen_fixture.h"
#include "studios/studio_swap.h"

using namespace halvane;
using halvane::test::Uniform;

class SwapScreenTest : public test::FilterScreenTest<StudioSwap, UIStudioSwap, &UIController::uiStudioSwap> {
 protected:
  // A photo of three flat colours, so each touch reads one of them.
  void OpenStripes() {
    auto img = std::make_shared<Image>(300, 100, "stripes");
    auto px = img->WritePixels32();
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x)
        px[std::size_t(y * 300 + x)] = x < 100 ? Color32{200, 30, 30, 255} : x < 200 ? Color32{30, 160, 40, 255}
                                                                                   : Color32{40, 60, 200, 255};
    img->Apply();
    Open(img);
  }
  UIStudioSwapColorBox& AddAt(int x) {
    screen().AddNewColorBox(studio->GetColorAtPosition(x, 50));
    return *screen().ColorBoxes().back();
  }
  std::vector<Color> ShaderDestinations() { return studio->SwapMaterial()->GetColorArray(swap::kColorDestinations); }
  bool PickerOpen() { return screen().panelColorPicker->active(); }
};

TEST_F(SwapScreenTest, ShowSetsTheTopBarAndBuildsThePickerGridOnceHueMajor) {
  EXPECT_EQ(screen().colorPickerGridContainer->rowCount(), 0);  // not before the first Show
  OpenStripes();
  EXPECT_TRUE(screen().IsActive());
  EXPECT_EQ(ui->uiTopBar->title->text(), "Swap Color");
  EXPECT_EQ(ui->uiTopBar->nextText->text(), "Next");
  EXPECT_TRUE(screen().addColorHintBox->active());
  EXPECT_FALSE(PickerOpen());
  EXPECT_EQ(view->Target(), studio->GetRenderTexture());

  ASSERT_EQ(screen().colorPickerGridContainer->rowCount(), 384);
  struct Cell {
    int index;
    Color c;
  };
  // The shades of one hue lie side by side in steps of 1/16 = 0.0625, so cell 15 is full red. Cell
  // 16 starts the next hue at its darkest shade, with green at a quarter of red: 0.0625 / 4 =
  // 0.015625. The 384 cells are thus 24 hues of 16 shades.
  for (const Cell& cell : {Cell{0, {0.0625f, 0, 0, 1}}, Cell{15, {1, 0, 0, 1}}, Cell{16, {0.0625f, 0.015625f, 0, 1}}}) {
    const Color got = screen().PickBox(cell.index)->MyColor();
    EXPECT_NEAR(got.r, cell.c.r, 1e-5f) << cell.index;
    EXPECT_NEAR(got.g, cell.c.g, 1e-5f) << cell.index;
    EXPECT_NEAR(got.b, cell.c.b, 1e-5f) << cell.index;
    EXPECT_EQ(screen().PickBox(cell.index)->myImage->GetColor(), got);
    EXPECT_TRUE(screen().PickBox(cell.index)->active());
  }

  // A later photo reuses the same cells.
  UIStudioSwapColor_ColorPickBox* first = screen().PickBox(0);
  Open();
  EXPECT_EQ(screen().colorPickerGridContainer->rowCount(), 384);
  // Comparing addresses shows that the cell itself was kept; the count alone would also match a
  // rebuilt grid.
  EXPECT_EQ(screen().PickBox(0), first);
}

TEST_F(SwapScreenTest, TheFirstDestinationIsBlueAndTheLastChosenOneLastsAcrossPhotos) {
  OpenStripes();
  UIStudioSwapColorBox& red = AddAt(50);
  EXPECT_EQ(red.Pack()->destination, UIStudioSwap::kFirstDestiny);
  EXPECT_EQ(red.colorImage1->GetColor(), red.Pack()->color);
  EXPECT_EQ(red.colorImage2->GetColor(), SwapLanding(red.Pack()->color, UIStudioSwap::kFirstDestiny));

  const Color pureRed = screen().PickBox(15)->MyColor();
  red.colorButton2->click();
  screen().PickBox(15)->mybutton->click();
  EXPECT_EQ(red.Pack()->destination, pureRed);
  EXPECT_EQ(red.colorImage2->GetColor(), SwapLanding(red.Pack()->color, pureRed));
  EXPECT_EQ(ShaderDestinations()[0], pureRed);
  EXPECT_FALSE(PickerOpen());
  EXPECT_EQ(AddAt(150).Pack()->destination, pureRed);

  // A new photo starts without rows, but new filters still take red.
  OpenStripes();
  EXPECT_TRUE(screen().ColorBoxes().empty());
  EXPECT_EQ(AddAt(250).Pack()->destination, pureRed);
}

// The swatches preview what the picture shows: the row's destination swatch and, with the picker
// open for a row, every cell are the colour the studio renders where that row's colour lies; white
// on a mid red is a light grey with room for the highlights, not white.
TEST_F(SwapScreenTest, TheSwatchesShowWhatThePictureShows) {
  OpenStripes();
  UIStudioSwapColorBox& red = AddAt(50);
  red.colorButton2->click();
  const int white = screen().colorPickerNeutrals->rowCount() - 1;
  UIStudioSwapColor_ColorPickBox* cell = screen().NeutralBox(white);
  ASSERT_EQ(cell->MyColor().To32(), (Color32{255, 255, 255, 255}));
  const Color shown = cell->myImage->GetColor();
  EXPECT_LT(shown.r, 0.99f);
  cell->mybutton->click();
  EXPECT_EQ(red.colorImage2->GetColor().To32(), shown.To32());
  studio->RenderIfNeeded();
  const ImagePtr picture = studio->GetRenderTexture()->ReadBack();
  ASSERT_TRUE(picture);
  const Color32 drawn = picture->GetPixel32(50, 50), swatch = shown.To32();
  EXPECT_LE(std::max({std::abs(drawn.r - swatch.r), std::abs(drawn.g - swatch.g), std::abs(drawn.b - swatch.b)}), 1);
}

TEST_F(SwapScreenTest, OnlyTheDestinationSwatchOpensThePickerAndOnlyForItsRow) {
  OpenStripes();
  UIStudioSwapColorBox& a = AddAt(50);
  UIStudioSwapColorBox& b = AddAt(150);
  EXPECT_FALSE(PickerOpen());  // the source swatch has no button: only the destination opens it
  EXPECT_EQ(screen().pendingRow(), nullptr);

  b.colorButton2->click();
  EXPECT_TRUE(PickerOpen());
  EXPECT_EQ(screen().pendingRow(), &b);
  EXPECT_EQ(screen().chosenCell(), 16 * kSwapPaletteShades + 15);  // the first blue is the pure-blue cell

  // Closing changes nothing and keeps the row pending.
  screen().panelColorCloseButton->click();
  EXPECT_FALSE(PickerOpen());
  EXPECT_EQ(b.Pack()->destination, UIStudioSwap::kFirstDestiny);
  EXPECT_EQ(screen().pendingRow(), &b);

  const int green = 8 * kSwapPaletteShades + 11;
  b.colorButton2->click();
  screen().PickBox(green)->mybutton->click();
  EXPECT_EQ(b.Pack()->destination, screen().PickBox(green)->MyColor());
  EXPECT_EQ(a.Pack()->destination, UIStudioSwap::kFirstDestiny);
  EXPECT_EQ(ShaderDestinations()[0], UIStudioSwap::kFirstDestiny);
  EXPECT_EQ(ShaderDestinations()[1], b.Pack()->destination);
  EXPECT_EQ(screen().chosenCell(), green);
  EXPECT_TRUE(screen().PickBox(green)->chosen());  // ringed
  EXPECT_EQ(screen().chosenNeutral(), -1);

  // The neutrals, black to white; white chosen is ringed there and nowhere in the grid.
  ASSERT_EQ(screen().colorPickerNeutrals->rowCount(), kSwapPaletteNeutrals);
  EXPECT_EQ(screen().NeutralBox(0)->MyColor(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(screen().NeutralBox(kSwapPaletteNeutrals - 1)->MyColor(), (Color{1, 1, 1, 1}));
  for (int i = 1; i < kSwapPaletteNeutrals; ++i) {
    const Color c = screen().NeutralBox(i)->MyColor();
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_GT(c.r, screen().NeutralBox(i - 1)->MyColor().r);
  }
  b.colorButton2->click();
  screen().NeutralBox(kSwapPaletteNeutrals - 1)->mybutton->click();
  EXPECT_EQ(b.Pack()->destination, (Color{1, 1, 1, 1}));
  EXPECT_EQ(ShaderDestinations()[1], (Color{1, 1, 1, 1}));
  EXPECT_EQ(screen().chosenNeutral(), kSwapPaletteNeutrals - 1);
  EXPECT_TRUE(screen().NeutralBox(kSwapPaletteNeutrals - 1)->chosen());
  EXPECT_EQ(screen().chosenCell(), -1);
  EXPECT_FALSE(screen().PickBox(green)->chosen());

  // A new photo closes an open picker.
  a.colorButton2->click();
  Open();
  EXPECT_FALSE(PickerOpen());
}

TEST_F(SwapScreenTest, TheButtonSwitchesTheRestOfThePhotoAndANewPhotoStartsGrey) {
  OpenStripes();
  auto mode = [&] { return studio->SwapMaterial()->GetInt(swap::kBlackAndWhiteMode); };
  EXPECT_EQ(mode(), 1);
  EXPECT_TRUE(screen().blackAndWhiteOn());  // what the button shows
  // Created after the photo is open, so signals sent while opening are not counted.
  QSignalSpy shown(&screen(), &UIStudioSwap::blackAndWhiteChanged);
  screen().swapBlackAndWhiteMode->click();
  EXPECT_EQ(mode(), 0);
  EXPECT_FALSE(screen().blackAndWhiteOn());
  EXPECT_GE(shown.count(), 1);
  AddAt(50);  // a filter change leaves the mode as it is
  EXPECT_EQ(mode(), 0);
  screen().swapBlackAndWhiteMode->click();
  EXPECT_EQ(mode(), 1);
  // Leaves the mode at 0, so the 1 read after reopening must come from the new photo.
  screen().swapBlackAndWhiteMode->click();
  OpenStripes();
  EXPECT_EQ(mode(), 1);
  EXPECT_TRUE(screen().blackAndWhiteOn());
}

TEST_F(SwapScreenTest, ChangesAndNextTurnTheCompareToggleOff) {
  OpenStripes();
  UIStudioSwapColorBox& row = AddAt(50);
  screen().showOriginalToggle->setIsOn(true);
  EXPECT_FALSE(studio->Canvas().Layer(1).active);
  row.colorButton2->click();
  screen().PickBox(40)->mybutton->click();
  EXPECT_FALSE(screen().showOriginalToggle->isOn());
  EXPECT_TRUE(studio->Canvas().Layer(1).active);

  // Next with the toggle on passes the edit on: the original goes away, and nothing is resent.
  screen().showOriginalToggle->setIsOn(true);
  studio->PrepareColorsAsync({});
  ui->uiTopBar->nextButton->click();
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_TRUE(studio->LastKeptColors().empty());
  EXPECT_FALSE(screen().showOriginalToggle->isOn());
  EXPECT_TRUE(studio->Canvas().Layer(1).active);

  // Back from publishing: rows and picker as they were.
  screen().Hide();
  screen().ShowFromBack();
  EXPECT_EQ(screen().ColorBoxes().size(), 1u);
  EXPECT_EQ(ui->uiTopBar->title->text(), "Swap Color");
  ui->uiTopBar->backButton->click();
  EXPECT_EQ(flow.backCount, 1);
}

// The grey slider feeds the swap's shader; in colour it has nothing to grey and cannot be moved;
// a new photo starts at full grey.
TEST_F(SwapScreenTest, TheGraySliderSetsTheGreyStrengthOnlyInBlackAndWhite) {
  OpenStripes();
  auto keep = [&] { return studio->SwapMaterial()->GetFloat(swap::kRestChroma); };
  EXPECT_EQ(screen().greySlider->value(), 1.0);
  EXPECT_TRUE(screen().greySlider->interactable());
  screen().greySlider->setValue(0.5);
  EXPECT_FLOAT_EQ(studio->GreyStrength(), 0.5f);
  EXPECT_FLOAT_EQ(keep(), 0.5f);
  screen().swapBlackAndWhiteMode->click();
  EXPECT_FALSE(screen().greySlider->interactable());
  screen().swapBlackAndWhiteMode->click();
  EXPECT_TRUE(screen().greySlider->interactable());
  OpenStripes();
  EXPECT_EQ(screen().greySlider->value(), 1.0);
  EXPECT_FLOAT_EQ(keep(), 0.f);
}

TEST_F(SwapScreenTest, TouchesFillTheSwatchesFromTheSwapStudiosPhoto) {
  OpenStripes();
  Touch(250, 50);
  EXPECT_EQ(Swatch(0).To32(), (Color32{40, 60, 200, 255}));
  // The touch only fills a preselected swatch; its action button turns that into a row and a
  // filter in the material.
  screen().Preselect(0)->actionButton->click();
  ASSERT_EQ(screen().ColorBoxes().size(), 1u);
  EXPECT_EQ(studio->SwapMaterial()->GetInt(swap::kColorFilterCount), 1);
}
