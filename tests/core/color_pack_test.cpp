#include <gtest/gtest.h>

#include "core/color_pack.h"
#include "core/hsv.h"
#include "core/swap_palette.h"

using namespace halvane;

namespace {
void ExpectHsv(Color c, float h, float s, float v) {
  const Hsv r = RgbToHsv(c);
  EXPECT_NEAR(r.h, h, 1e-5) << c.r << "," << c.g << "," << c.b;
  EXPECT_NEAR(r.s, s, 1e-6);
  EXPECT_NEAR(r.v, v, 1e-6);
}
void ExpectRgb(Color c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-4);
  EXPECT_NEAR(c.g, g, 1e-4);
  EXPECT_NEAR(c.b, b, 1e-4);
  EXPECT_EQ(c.a, 1.f);
}
}  // namespace

TEST(Hsv, ConvertsTheWaysTheWholeSystemUses) {
  ExpectHsv({0, 0, 0, 1}, 0, 0, 0);
  ExpectHsv({1, 1, 1, 1}, 0, 0, 1);
  ExpectHsv({0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f);
  ExpectHsv({1, 0, 0, 1}, 0, 1, 1);
  ExpectHsv({1, 1, 0, 1}, 1.f / 6, 1, 1);  // red wins the tie: red branch, not green
  ExpectHsv({0, 1, 0, 1}, 1.f / 3, 1, 1);
  ExpectHsv({0, 1, 1, 1}, 0.5f, 1, 1);     // green wins the tie with blue
  ExpectHsv({0, 0, 1, 1}, 2.f / 3, 1, 1);
  ExpectHsv({1, 0, 1, 1}, 5.f / 6, 1, 1);
  ExpectHsv({1, 0.02f, 0, 1}, 0.02f / 6, 1, 1);
  ExpectHsv({1, 0, 0.02f, 1}, 1 - 0.02f / 6, 1, 1);
}

TEST(Hsv, BackToRgbWrapsTheCircleAndClampsNothing) {
  ExpectRgb(HsvToRgb(0, 1, 1), 1, 0, 0);
  ExpectRgb(HsvToRgb(0.5f, 0, 0.3f), 0.3f, 0.3f, 0.3f);  // no saturation: grey whatever the hue
  ExpectRgb(HsvToRgb(0.5f, 0.5f, 0), 0, 0, 0);
  ExpectRgb(HsvToRgb(1.f, 1, 1), 1, 0, 0);               // i = 6
  ExpectRgb(HsvToRgb(-0.08f, 0.6f, 0.6f), 0.6f, 0.24f, 0.4128f);  // i = -1
  ExpectRgb(HsvToRgb(0.08f, 1.4f, 1.4f), 1.4f, 0.3808f, -0.56f);
  ExpectRgb(HsvToRgb(2.f, 1, 1), 0, 0, 0);               // any other i
  for (float h : {0.05f, 0.2f, 0.4f, 0.6f, 0.75f, 0.95f}) {
    const Color c = HsvToRgb(h, 0.7f, 0.8f);
    ExpectHsv(c, h, 0.7f, 0.8f);
  }
}

TEST(ColorPack, MatchRule) {
  const ColorPack red({1, 0, 0, 1}, 0.2f);
  EXPECT_TRUE(red.Matches(RgbToHsv(1, 0, 0)));
  EXPECT_TRUE(red.Matches(RgbToHsv(1, 0.02f, 0)));  // hue 0.0033: just past red
  for (float spread : {0.05f, 0.2f, 0.4f}) {
    const ColorPack r({1, 0, 0, 1}, spread);
    EXPECT_TRUE(r.Matches(RgbToHsv(1, 0, 0.02f))) << spread;  // hue 0.9967: 0.0033 away round the circle
  }
  EXPECT_TRUE(ColorPack({0.3f, 0.6f, 0.2f, 1}, MinSpread).Matches(RgbToHsv(0.3f, 0.6f, 0.2f)));

  // Exactly on the boundary matches: a value difference equal to the spread.
  const ColorPack grey({0.5f, 0.5f, 0.5f, 1}, 0.25f);
  EXPECT_TRUE(grey.Matches({0.f, 0.f, 0.75f}));
  EXPECT_FALSE(grey.Matches({0.f, 0.f, 0.7500001f}));
  // A grey filter takes greys and weak reds near hue 0 on both sides, never weak greens or blues.
  EXPECT_TRUE(grey.Matches(RgbToHsv(0.6f, 0.6f, 0.6f)));
  EXPECT_TRUE(grey.Matches(RgbToHsv(0.55f, 0.5f, 0.5f)));
  EXPECT_TRUE(grey.Matches(RgbToHsv(0.55f, 0.5f, 0.505f)));  // hue 0.983
  EXPECT_FALSE(grey.Matches(RgbToHsv(0.5f, 0.55f, 0.5f)));
  EXPECT_FALSE(grey.Matches(RgbToHsv(0.5f, 0.5f, 0.55f)));
  EXPECT_FALSE(grey.Matches(RgbToHsv(0.55f, 0.5f, 0.52f)));  // hue 0.933: too far round
}

TEST(ColorPack, SpreadCornersAndFirstMatch) {
  const ColorPack red({1, 0, 0, 1}, 0.4f);
  ExpectRgb(red.GetSpreadMax(), 1.4f, 0.3808f, -0.56f);
  ExpectRgb(red.GetSpreadMin(), 0.6f, 0.24f, 0.4128f);
  const ColorPack dark({0.1f, 0.05f, 0.05f, 1}, 0.2f);
  EXPECT_LT(dark.GetSpreadMin().r, 0.f);  // negative value: shown as black
  const ColorPack atZero({0.5f, 0.3f, 0.3f, 1}, 0.4f);  // saturation 0.4 - 0.4 = 0: a grey
  ExpectRgb(atZero.GetSpreadMin(), 0.1f, 0.1f, 0.1f);
  EXPECT_EQ(atZero.destination, Color{});
  EXPECT_EQ(ColorPack({1, 0, 0, 1}, 0.2f, {0, 1, 0, 1}).destination, (Color{0, 1, 0, 1}));

  FilterList list{Filter(Color{0, 0, 1, 1}, 0.2f),
                     Filter(Color{1, 0, 0, 1}, 0.2f),
                     Filter(Color{1, 0.01f, 0, 1}, 0.2f)};
  EXPECT_EQ(FirstMatch(RgbToHsv(1, 0, 0), list), 1);
  EXPECT_EQ(FirstMatch(RgbToHsv(0, 1, 0), list), -1);
  list[1].spread = 0.f;  // the list holds values: its own filter changes
  EXPECT_EQ(FirstMatch(RgbToHsv(1, 0.005f, 0), list), 2);
}

TEST(SwapPalette, TwentyFourHuesInSixteenShades) {
  const std::vector<Color> c = SwapPaletteColors();
  ASSERT_EQ(c.size(), 384u);
  ExpectRgb(c[0], 0.0625f, 0, 0);
  ExpectRgb(c[15], 1, 0, 0);
  ExpectRgb(c[16], 0.0625f, 0.015625f, 0);
  for (const Color& col : c) EXPECT_FALSE(col.r == col.g && col.g == col.b);  // no grey
}
