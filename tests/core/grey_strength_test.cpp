// How grey the rest goes: the chroma kept at 0, 0.5 and 1, and what the strength leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "core/oklab.h"
#include "core/recipe_render.h"
#include "core/rest_colour.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"

using namespace halvane;

namespace {

float Chroma(const Oklab& c) { return std::hypot(c.a, c.b); }

// Saturated, pale, dark, skin and sky, and greys.
const Color kTexels[] = {{0.9f, 0.1f, 0.1f, 1},  {0.1f, 0.2f, 0.9f, 1},  {0.2f, 0.8f, 0.3f, 1}, {0.95f, 0.9f, 0.6f, 1},
                         {0.15f, 0.1f, 0.05f, 1}, {0.85f, 0.65f, 0.55f, 1}, {0.45f, 0.65f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1},
                         {0, 0, 0, 1},            {1, 1, 1, 1}};

// A photo of every texel above, twice over, then a strip the filter below keeps.
Image Strip() {
  Image img(int(std::size(kTexels)) + 3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < int(std::size(kTexels)); ++x) img.SetPixel32(x, y, kTexels[x].To32());
    for (int x = int(std::size(kTexels)); x < img.Width(); ++x) img.SetPixel32(x, y, {250, 200, 0, 255});
  }
  img.Apply();
  return img;
}

}  // namespace

TEST(GreyStrength, TheRestKeepsThatShareOfItsChroma) {
  for (const Color& t : kTexels) {
    SCOPED_TRACE(testing::Message() << t.r << "," << t.g << "," << t.b);
    const float l = Luminance(t.r, t.g, t.b);
    // Strength 1 (keep 0) is the grey the look has always had, exactly; strength 0 the texel.
    EXPECT_EQ(RestColour(t, 0.f), (Color{l, l, l, 1}));
    EXPECT_EQ(RestColour(t, 1.f), t);
    const Oklab own = ColorToOklab(t), grey = ColorToOklab({l, l, l, 1});
    for (const float keep : {0.5f, 0.25f}) {
      const Color c = RestColour(t, keep);
      const Oklab lab = ColorToOklab(c);
      EXPECT_NEAR(Chroma(lab), keep * Chroma(own), 2e-3f) << "keep " << keep;
      EXPECT_NEAR(lab.L, grey.L + keep * (own.L - grey.L), 2e-3f) << "keep " << keep;
      if (Chroma(own) > 0.02f) {
        EXPECT_NEAR(std::atan2(lab.b, lab.a), std::atan2(own.b, own.a), 0.02f) << "hue, keep " << keep;
      }
    }
  }
}

// The whole-picture form from bytes: every byte on a lattice, within a tenth of a level.
TEST(GreyStrength, TheFormOfBytesIsRestColour) {
  float worst = 0.f;
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15)
        for (const float keep : {0.f, 0.3f, 0.5f, 0.9f, 1.f}) {
          const Color32 p{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 200};
          const Color a = RestColourOfBytes(p, keep), c = RestColour(Color::From32(p), keep);
          worst = std::max({worst, std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b), std::abs(a.a - c.a)});
          if (keep == 0.f || keep == 1.f) {
            EXPECT_EQ(a, c) << r << "," << g << "," << b << " keep " << keep;
          }
        }
  EXPECT_LT(worst, 0.1f / 255.f) << "a tenth of a level";
}

// At a soft edge the alpha still weighs grey against colour: the strength changes the grey side
// only, so the colour a pixel keeps is the same at every strength.
TEST(GreyStrength, TheCompositeChangesOnlyTheGreySide) {
  Image w(4, 1);
  const Color32 colour{200, 60, 30, 0};
  for (int x = 0; x < 4; ++x) w.SetPixel32(x, 0, {colour.r, colour.g, colour.b, std::uint8_t(x * 85)});
  w.Apply();
  const Color c = Color::From32(colour);
  for (const float keep : {0.f, 0.5f, 1.f}) {
    const Image out = SplashComposite(w, keep);
    const Color rest = RestColourOfBytes(colour, keep);
    for (int x = 0; x < 4; ++x) {
      const float a = float(x * 85) / 255.f;
      auto mix = [a](float col, float grey) { return col * (1.f - a) + grey * a; };
      EXPECT_EQ(out.GetPixel32(x, 0), (Color{mix(c.r, rest.r), mix(c.g, rest.g), mix(c.b, rest.b), 1}.To32()))
          << "keep " << keep << ", alpha " << x * 85;
    }
    Image inPlace = w;
    SplashCompositeInPlace(inPlace, keep);
    EXPECT_EQ(inPlace.Pixels32(), out.Pixels32());
  }
}

// Through the one road: the kept colour stays; the rest is RestColour's; swap in colour has
// nothing to grey; the swap's fast groups give its per-pixel answer.
TEST(GreyStrength, TheRecipeRendersTheRestAtItsStrength) {
  const Image photo = Strip();
  const Filter keepYellow({250 / 255.f, 200 / 255.f, 0, 1}, 0.1f, {0.1f, 0.3f, 0.9f, 1});
  for (const RecipeMode mode : {RecipeMode::Splash, RecipeMode::Swap}) {
    SCOPED_TRACE(mode == RecipeMode::Splash ? "splash" : "swap");
    Recipe r;
    r.mode = mode;
    r.cleanEdges = false;
    r.filters = {keepYellow};
    Image full = photo;
    RenderRecipeInPlace(full, r);
    r.grey = 0.5f;
    Image half = photo;
    RenderRecipeInPlace(half, r);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < photo.Width(); ++x) {
        if (x >= int(std::size(kTexels))) {
          EXPECT_EQ(half.GetPixel32(x, y), full.GetPixel32(x, y)) << "kept " << x;
          continue;
        }
        const Color32 got = half.GetPixel32(x, y), want = RestColour(photo.GetPixel(x, y), 0.5f).To32();
        EXPECT_LE(std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}), 1)
            << "rest " << x;
        EXPECT_EQ(got.a, 255);
      }
    if (mode == RecipeMode::Swap) {
      r.blackAndWhite = false;
      Image colourRest = photo, colourRestGrey = photo;
      RenderRecipeInPlace(colourRestGrey, r);
      r.grey = 1.f;
      RenderRecipeInPlace(colourRest, r);
      EXPECT_EQ(colourRestGrey.Pixels32(), colourRest.Pixels32());
    }
  }
}
