/*
 * Tests splash in its two stages, which meet in the alpha channel. The bake marks pixels that
 * match a filter with alpha 0 and leaves their colour bytes alone; the composite then reads alpha
 * as the weight of grey laid over the colour. The bake is compared with the per-pixel match rule
 * and across thread counts, the composite with a float blend written out in the test.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "core/color_pack.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"

using namespace halvane;

namespace {

// Every 8-bit colour on a coarse lattice, with several alphas.
Image Lattice() {
  // Four stacked 64 by 64 blocks, one for each alpha; each block holds the same 16 x 16 x 16
  // colours.
  Image img(64, 64 * 4);
  int i = 0;
  const std::uint8_t alphas[] = {255, 0, 128, 1};
  for (Color32& p : img.WritePixels32()) {
    const int k = i % (64 * 64);
    // Steps of 17 reach both ends of a byte, since 15 * 17 = 255. Pixel 4369 has k = 273, so all
    // three channels are 17, and its alpha is alphas[1] = 0.
    p = {std::uint8_t((k % 16) * 17), std::uint8_t(((k / 16) % 16) * 17), std::uint8_t((k / 256) * 17), alphas[i / 4096]};
    ++i;
  }
  img.Apply();
  return img;
}
}  // namespace

// The bake against the plain rule, pixel by pixel, for several filter sets.
TEST(SplashBake, AgreesWithTheMatchRuleAndTheAlphaRules) {
  const std::vector<FilterList> sets = {
      {},
      {Filter({0.8f, 0.1f, 0.1f, 1})},
      {Filter({0.5f, 0.5f, 0.5f, 1}, 0.3f), Filter({0.f, 0.f, 1.f, 1}, MaxSpread)},
      {Filter({1, 0, 0, 1}, MaxSpread), Filter({1, 0, 0.02f, 1}, MaxSpread)},  // reds on both sides of hue 0
  };
  FilterList many;
  // A list at the MAX_COLORS limit, with hues 0.04 apart and spreads that widen by 0.01 a filter,
  // so neighbouring filters overlap.
  for (int i = 0; i < MAX_COLORS; ++i) many.push_back(Filter(HsvToRgb(i / 25.f, 0.8f, 0.7f), 0.1f + i * 0.01f));
  std::vector<FilterList> all = sets;
  all.push_back(many);

  const Image source = Lattice();
  for (std::size_t s = 0; s < all.size(); ++s) {
    Image img = source;
    auto px = img.WritePixels32();
    SplashBake(all[s]).Run(px, img.Width(), img.Height());
    for (std::size_t i = 0; i < px.size(); ++i) {
      const Color32 in = source.Pixels32()[i];
      const bool match = FirstMatch(RgbToHsv(Color::From32(in)), all[s]) >= 0;
      // Alpha 0 is reserved for a match, so an unmatched pixel that came in with 0 must leave as
      // 255, while 128 and 1 pass through unchanged.
      const std::uint8_t want = match ? 0 : (in.a == 0 ? 255 : in.a);
      ASSERT_EQ(px[i].a, want) << "set " << s << " pixel " << i;
      ASSERT_EQ(px[i].r, in.r);
      ASSERT_EQ(px[i].g, in.g);
      ASSERT_EQ(px[i].b, in.b);
    }
  }
}

TEST(SplashBake, ThreadsGiveTheSamePictureAsOne) {
  Image a = Lattice(), b = Lattice();
  const FilterList f{Filter({0.2f, 0.6f, 0.3f, 1}, 0.35f)};
  SplashBake(f).Run(a.WritePixels32(), a.Width(), a.Height(), 1);
  SplashBake(f).Run(b.WritePixels32(), b.Width(), b.Height(), 4);
  EXPECT_EQ(a.Pixels32(), b.Pixels32());
}

TEST(SplashGreyReference, TransparentWhereMatchedOpaqueGreyElsewhere) {
  const Color filters[] = {{1, 0, 0, 1}};
  const float spreads[] = {0.2f};
  EXPECT_EQ(SplashGreyTexel({0.95f, 0.02f, 0, 1}, filters, spreads, 1), Color{});
  const Color g = SplashGreyTexel({0.2f, 0.4f, 0.6f, 0.5f}, filters, spreads, 1);
  EXPECT_FLOAT_EQ(g.r, 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f);
  EXPECT_EQ(g.r, g.b);
  // The texel's own alpha of 0.5 does not carry over: unmatched grey is fully opaque.
  EXPECT_EQ(g.a, 1.f);
  // Count 0: everything grey, whatever the arrays hold.
  EXPECT_EQ(SplashGreyTexel({1, 0, 0, 1}, filters, spreads, 0).a, 1.f);
}

TEST(SplashGreyReference, CompositeShowsColourWhereTheAlphaIsZero) {
  Image w(2, 1);
  w.SetPixel32(0, 0, {200, 10, 10, 0});
  w.SetPixel32(1, 0, {200, 10, 10, 255});
  w.Apply();
  const Image out = SplashComposite(w);
  EXPECT_EQ(out.GetPixel32(0, 0), (Color32{200, 10, 10, 255}));
  const Color32 grey = out.GetPixel32(1, 0);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.a, 255);
  EXPECT_EQ(grey.r, Color::ToByte(Luminance(200 / 255.f, 10 / 255.f, 10 / 255.f)));
}

// Every alpha, over colours from black to white and saturated: the composite, copied or in place,
// is the grey layer's float blend of the grey over the colour, rounded once a channel.
TEST(SplashGreyReference, CompositeIsTheFloatBlendAtEveryAlpha) {
  const Color32 colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 10, 10, 0}, {3, 250, 128, 0}, {17, 34, 240, 0}};
  Image w(256, int(std::size(colours)));
  for (int y = 0; y < w.Height(); ++y)
    for (int a = 0; a < 256; ++a) {
      // The table's alpha is a placeholder; the column number replaces it, so each row runs
      // through all 256 alphas.
      Color32 c = colours[y];
      c.a = std::uint8_t(a);
      w.SetPixel32(a, y, c);
    }
  w.Apply();
  // Copied before compositing, because w must stay unblended as the input for the second call and
  // the expected values.
  Image inPlace = w;
  SplashCompositeInPlace(inPlace);
  const Image out = SplashComposite(w);
  EXPECT_EQ(inPlace.Pixels32(), out.Pixels32());
  int wrong = 0;
  for (std::size_t i = 0; i < w.Pixels32().size(); ++i) {
    const Color c = Color::From32(w.Pixels32()[i]);
    const float l = Luminance(c.r, c.g, c.b);
    // Alpha 0 gives the plain colour and alpha 255 the plain grey.
    auto mix = [&](float colour) { return colour * (1.f - c.a) + l * c.a; };
    wrong += out.Pixels32()[i] != Color{mix(c.r), mix(c.g), mix(c.b), 1.f}.To32();
  }
  EXPECT_EQ(wrong, 0);
}

TEST(SplashBake, PixelsExactlyOnAFiltersEdgeMatchInGroupsToo) {
  // 24 grey pixels (two groups of twelve) whose value lies exactly a spread away from the filter's.
  Image img(24, 1);
  for (Color32& p : img.WritePixels32()) p = {192, 192, 192, 255};
  img.Apply();
  // Subtracting the same two floats, about 64 / 255, puts the pixels on the boundary itself; a
  // rounded decimal literal could fall to either side.
  const float spread = Color::FromByte(192) - Color::FromByte(128);
  const FilterList f{Filter({Color::FromByte(128), Color::FromByte(128), Color::FromByte(128), 1}, spread)};
  // The scalar rule must count the edge as a match first, or the bake's result below would have
  // nothing to agree with.
  ASSERT_TRUE(f[0].Matches(RgbToHsv(Color::From32({192, 192, 192, 255}))));
  SplashBake(f).Run(img.WritePixels32(), img.Width(), img.Height(), 1);
  for (const Color32& p : img.Pixels32()) EXPECT_EQ(p.a, 0);
}
