// "Only here" from the screens, in splash and swap alike: a touch and a swatch press make a filter
// that keeps the touched region only; the same colour touched elsewhere adds that place to it; the
// row's toggle switches the scope; the preview follows.
#include "studios/studio_splash.h"
#include "studios/studio_swap.h"
#include "ui/screen_fixture.h"

using namespace halvane;

namespace {

constexpr Color32 kRed{200, 30, 30, 255}, kGrey{120, 120, 120, 255};
constexpr int kW = 300, kH = 200;

// Two red squares on grey, left and right; rows from the bottom.
ImagePtr TwoSquares() {
  auto img = test::Uniform(kW, kH, kGrey, "two-squares");
  auto px = img->WritePixels32();
  for (int y = 70; y < 130; ++y)
    for (int x = 0; x < kW; ++x)
      if ((x >= 40 && x < 100) || (x >= 200 && x < 260)) px[std::size_t(y * kW + x)] = kRed;
  img->Apply();
  return img;
}

bool Grey(Color32 c) { return std::abs(c.r - c.g) <= 1 && std::abs(c.g - c.b) <= 1; }

}  // namespace

template <class Fixture>
class FilterScopeScreen : public Fixture {
 protected:
  // Touches pixel (x, y) and presses the swatch of the colour there.
  void TouchAndAdd(int x, int y) {
    this->Touch(x, y);
    this->screen().Preselect(0)->actionButton->click();
  }
  // What the screen shows once the mask of the current filters is there.
  ImagePtr Shown() {
    this->studio->FinishCleanMask();
    this->studio->RenderIfNeeded();
    return this->studio->GetRenderTexture()->ReadBack();
  }
  std::pair<bool, bool> Coloured() {
    const ImagePtr shown = Shown();
    return {!Grey(shown->GetPixel32(70, 100)), !Grey(shown->GetPixel32(230, 100))};
  }
};

using Screens = ::testing::Types<test::FilterScreenTest<StudioSplash, UIStudioSplash, &UIController::uiStudio>,
                                 test::FilterScreenTest<StudioSwap, UIStudioSwap, &UIController::uiStudioSwap>>;
TYPED_TEST_SUITE(FilterScopeScreen, Screens);

TYPED_TEST(FilterScopeScreen, ATouchKeepsItsRegionAndTheSameColourElsewhereAddsAPlace) {
  for (const bool clean : {true, false}) {
    SCOPED_TRACE(clean ? "cleaned" : "plain");
    this->flow.cleanEdges = clean;
    this->Open(TwoSquares());
    this->TouchAndAdd(70, 100);
    ASSERT_EQ(this->studio->LastKeptColors().size(), 1u);
    const Filter first = this->studio->LastKeptColors()[0];
    EXPECT_EQ(first.scope, FilterScope::OnlyHere);
    ASSERT_EQ(first.points.size(), 1u);
    // The touched pixel's centre, from the top-left, within the pixel a conversion may land on.
    EXPECT_NEAR(first.points[0].x, 70.5f / kW, 1.5f / kW);
    EXPECT_NEAR(first.points[0].y, (kH - 1 - 100 + 0.5f) / kH, 1.5f / kH);
    UIFilterRow* row = this->screen().ColorBoxes().front();
    EXPECT_TRUE(row->scopeToggle->active());
    EXPECT_TRUE(row->scopeToggle->isOn());
    EXPECT_EQ(this->Coloured(), std::make_pair(true, false));

    // The second square: one more place for the same filter, not a new one; pressed again, nothing.
    this->TouchAndAdd(230, 100);
    this->screen().Preselect(0)->actionButton->click();
    ASSERT_EQ(this->screen().ColorBoxes().size(), 1u);
    EXPECT_EQ(this->studio->LastKeptColors()[0].points.size(), 2u);
    EXPECT_EQ(this->Coloured(), std::make_pair(true, true));

    // The toggle: everywhere keeps the points (back to only here, both places are still there).
    row->scopeToggle->setIsOn(false);
    EXPECT_EQ(this->studio->LastKeptColors()[0].scope, FilterScope::Everywhere);
    EXPECT_EQ(this->studio->LastKeptColors()[0].points.size(), 2u);
    row->scopeToggle->setIsOn(true);
    EXPECT_EQ(this->studio->LastKeptColors()[0].scope, FilterScope::OnlyHere);

    // Removing the filter removes its places: the next touch starts a filter of its own.
    this->screen().RemoveColor(row);
    this->TouchAndAdd(230, 100);
    ASSERT_EQ(this->studio->LastKeptColors().size(), 1u);
    EXPECT_EQ(this->studio->LastKeptColors()[0].points.size(), 1u);
    EXPECT_EQ(this->Coloured(), std::make_pair(false, true));
  }
}

TYPED_TEST(FilterScopeScreen, AColourOfNoTouchIsEverywhereAndAnotherColourIsANewFilter) {
  this->Open(TwoSquares());
  this->screen().AddNewColorBox(Color::From32(kRed));  // not from a touch: no place to keep to
  ASSERT_EQ(this->studio->LastKeptColors().size(), 1u);
  EXPECT_EQ(this->studio->LastKeptColors()[0].scope, FilterScope::Everywhere);
  EXPECT_FALSE(this->screen().ColorBoxes().front()->scopeToggle->active());
  EXPECT_EQ(this->Coloured(), std::make_pair(true, true));

  // A touch on the grey matches no filter of touched places: a filter of its own, only there.
  this->TouchAndAdd(150, 20);
  ASSERT_EQ(this->studio->LastKeptColors().size(), 2u);
  EXPECT_EQ(this->studio->LastKeptColors()[1].scope, FilterScope::OnlyHere);

  // A filter holds at most kMaxFilterPoints places; one more says so and changes nothing.
  UIFilterRow* grey = this->screen().ColorBoxes().back();
  for (int i = 1; i < kMaxFilterPoints; ++i) ASSERT_TRUE(grey->AddPoint({0.001f * float(i), 0.9f}));
  EXPECT_FALSE(grey->AddPoint({0.5f, 0.95f}));
  this->TouchAndAdd(150, 30);
  EXPECT_EQ(this->screen().ColorBoxes().size(), 2u);
  EXPECT_EQ(grey->Pack()->points.size(), std::size_t(kMaxFilterPoints));
  EXPECT_TRUE(this->ui->uiInfo->IsActive());
}

// A touch that becomes a pinch gives the swatches back as they were before it, places included: the
// press after it keeps to the square touched before, not to where the pinch began.
TYPED_TEST(FilterScopeScreen, APinchGivesTheSwatchesBackWithTheirPlaces) {
  this->Open(TwoSquares());
  this->Touch(70, 100);
  const std::optional<Vec2> before = this->screen().Preselect(0)->Touched();
  ASSERT_TRUE(before);
  this->Touch(230, 100);  // the second finger's touch began here, then the two pinch
  this->screen().imagePointer->OnPinch({this->ScreenPoint(230, 100), this->ScreenPoint(230, 100), 120.f, 100.f});
  EXPECT_EQ(this->screen().Preselect(0)->Touched(), before);
  this->screen().OnStudioPinchEnd();
  this->screen().Preselect(0)->actionButton->click();
  ASSERT_EQ(this->studio->LastKeptColors().size(), 1u);
  EXPECT_EQ(this->studio->LastKeptColors()[0].points, std::vector<Vec2>{*before});
}
