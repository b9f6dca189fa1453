// The match rule round the colour circle, and every fast path that applies it against the plain rule.
#include <gtest/gtest.h>

#include "core/color_pack.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"
#include "support/pictures.h"

using namespace halvane;

namespace {

Filter HsvFilter(float h, float s, float v, float spread) {
  return Filter(HsvToRgb(h, s, v), spread, Color{0.1f, 0.3f, 0.9f, 1});
}

// Reds and greys near hue 0 and one colour far from it: every filter of the seam tests below.
FilterList SeamFilters() {
  return {HsvFilter(0.985f, 0.8f, 0.7f, 0.12f), HsvFilter(0.999f, 0.5f, 0.9f, MinSpread), HsvFilter(0.005f, 0.9f, 0.4f, 0.25f),
          HsvFilter(0.02f, 0.3f, 0.6f, MaxSpread), HsvFilter(0.5f, 0.5f, 0.5f, 0.2f),
          Filter(Color{0.5f, 0.5f, 0.5f, 1}, 0.3f)};
}

// Every byte colour on a lattice of step 3 whose hue lies in 0.98 .. 0.02, greys among them, each
// with a few alphas: a picture that straddles the seam in every shade.
Image SeamLattice() {
  const std::uint8_t alphas[] = {255, 0, 128, 1};
  std::vector<Color32> colours;
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 3) {
        const Color32 c{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), alphas[colours.size() % 4]};
        const float h = RgbToHsv(Color::From32(c)).h;
        if (h >= 0.98f || h <= 0.02f) colours.push_back(c);
      }
  Image img(256, int(colours.size() / 256));
  auto px = img.WritePixels32();
  std::copy_n(colours.begin(), px.size(), px.begin());
  img.Apply();
  return img;
}

}  // namespace

TEST(MatchRule, HueDistanceWrapsRoundTheCircle) {
  struct Case {
    float a, b, distance;
  };
  const Case cases[] = {{0.99f, 0.01f, 0.02f}, {0.01f, 0.99f, 0.02f}, {0.f, 0.5f, 0.5f},   {0.25f, 0.75f, 0.5f},
                        {0.9f, 0.1f, 0.2f},    {0.3f, 0.35f, 0.05f},  {0.f, 0.999f, 0.001f}, {0.4f, 0.4f, 0.f}};
  for (const Case& c : cases) EXPECT_NEAR(HueDistance(c.a, c.b), c.distance, 1e-6f) << c.a << " " << c.b;
}

// Match and non-match on both sides of hue 0, with the spread deciding.
TEST(MatchRule, RedsEitherSideOfHueZeroMatchEachOtherByTheSpread) {
  struct Case {
    float filterHue, pixelHue, s, v, spread;
    bool match;
  };
  const Case cases[] = {
      {0.99f, 0.01f, 0.8f, 0.7f, 0.2f, true},     // 0.02 apart round the circle, not 0.98
      {0.01f, 0.99f, 0.8f, 0.7f, 0.2f, true},
      {0.99f, 0.01f, 0.8f, 0.7f, 0.05f, false},   // 5 x 0.02 = 0.1 is past a spread of 0.05
      {0.98f, 0.03f, 0.5f, 0.5f, MaxSpread, true},  // 0.05 apart: 0.25 within 0.4
      {0.98f, 0.03f, 0.5f, 0.5f, 0.2f, false},
      {0.97f, 0.07f, 0.8f, 0.7f, MaxSpread, false},  // 0.1 apart: beyond any spread
      {0.f, 0.996f, 1.f, 1.f, MinSpread, true},     // pure red against (1, 0, 0.02)
      {0.5f, 0.51f, 0.8f, 0.7f, 0.2f, true},        // far from the seam nothing changes
      {0.5f, 0.56f, 0.8f, 0.7f, 0.2f, false},
  };
  for (const Case& c : cases) {
    const ColorPack f(HsvToRgb(c.filterHue, c.s, c.v), c.spread);
    const Hsv p = RgbToHsv(HsvToRgb(c.pixelHue, c.s, c.v));
    EXPECT_EQ(f.Matches(p), c.match) << c.filterHue << " against " << c.pixelHue << " at " << c.spread;
    EXPECT_EQ(MatchTable(FilterList{Filter(f)}).FirstMatch(p) == 0, c.match);
  }
  // With saturation and value apart too, the terms add up as before.
  const ColorPack f(HsvToRgb(0.99f, 0.8f, 0.7f), 0.2f);
  EXPECT_TRUE(f.Matches({0.01f, 0.8f + 0.17f, 0.7f}));   // 0.1^2 + 0.17^2 < 0.2^2
  EXPECT_FALSE(f.Matches({0.01f, 0.8f + 0.18f, 0.7f}));  // 0.1^2 + 0.18^2 > 0.2^2
}

// The bake's tables, lanes and threads, the table's first match and both references give exactly the
// plain rule's answer for every colour either side of the seam, alpha rules included.
TEST(MatchRule, EveryFastPathGivesThePlainAnswerAcrossTheSeam) {
  const Image lattice = SeamLattice();
  ASSERT_GT(lattice.Height(), 20);
  const FilterList all = SeamFilters();
  const std::vector<FilterList> sets = {all, {all[0]}, {all[1], all[2]}, {all[5], all[3]}};
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const FilterList& filters = sets[s];
    std::vector<Color> colours, dests;
    std::vector<float> spreads;
    for (const Filter& f : filters) colours.push_back(f.color), dests.push_back(f.destination), spreads.push_back(f.spread);
    const SwapInputs swap{filters, true};
    const MatchTable table(filters);

    for (int threads : {1, 3}) {
      Image baked = lattice;
      SplashBake(filters).Run(baked.WritePixels32(), baked.Width(), baked.Height(), threads);
      const Image swapped = SwapReference(lattice, swap, threads);
      SwapInputs colourRest = swap;
      colourRest.blackAndWhite = false;
      Image inColour = lattice;
      SwapInPlace(inColour, colourRest, threads);
      std::size_t matched = 0, wrong = 0;
      for (std::size_t i = 0; i < lattice.Pixels32().size(); ++i) {
        const Color32 in = lattice.Pixels32()[i];
        const Color texel = Color::From32(in);
        const int first = FirstMatch(RgbToHsv(texel), filters);
        matched += first >= 0;
        const std::uint8_t alpha = first >= 0 ? 0 : (in.a == 0 ? 255 : in.a);
        wrong += baked.Pixels32()[i].a != alpha;
        wrong += table.FirstMatch(RgbToHsv(texel)) != first;
        wrong += (SplashGreyTexel(texel, colours, spreads, int(filters.size())).a == 0.f) != (first >= 0);
        wrong += swapped.Pixels32()[i] != SwapTexel(texel, swap).To32();
        wrong += inColour.Pixels32()[i] != SwapTexel(texel, colourRest).To32();
      }
      EXPECT_EQ(wrong, 0u) << "set " << s << ", " << threads << " threads";
      // The sets match a good part of the reds, on both sides of hue 0.
      EXPECT_GT(matched, lattice.Pixels32().size() / 50) << "set " << s;
    }
  }
}

TEST(MatchRule, ARedPickedOnOneSideOfTheSeamTakesTheRedsOfTheOther) {
  const ImagePtr seam = test::SeamPicture();
  // A red at hue 0.99, a shade from the middle of the picture.
  const FilterList filters{Filter(HsvToRgb(0.99f, 0.75f, 0.7f), 0.3f)};
  Image baked = *seam;
  SplashBake(filters).Run(baked.WritePixels32(), baked.Width(), baked.Height(), 1);
  int below = 0, above = 0;
  for (int y = 0; y < baked.Height(); ++y)
    for (int x = 0; x < baked.Width(); ++x)
      if (baked.GetPixel32(x, y).a == 0) (RgbToHsv(seam->GetPixel(x, y)).h > 0.5f ? below : above) += 1;
  EXPECT_GT(below, 200);
  EXPECT_GT(above, 200);  // with the plain difference of hues, none
}
