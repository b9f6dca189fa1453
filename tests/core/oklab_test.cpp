// OKLab and the swap's recolouring: the published formulas, shading kept, neutrals neutral, gamut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/hsv.h"
#include "core/oklab.h"
#include "core/splash_grey_reference.h"
#include "core/swap_palette.h"
#include "core/swap_reference.h"

using namespace halvane;

namespace {

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= double(a.size()), mb /= double(b.size());
  double c = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    c += (a[i] - ma) * (b[i] - mb);
    va += (a[i] - ma) * (a[i] - ma);
    vb += (b[i] - mb) * (b[i] - mb);
  }
  return c / std::sqrt(va * vb);
}

double Luma(Color32 c) { return Luminance(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b)); }

// A red car's shading, dark to bright: value 0.15 .. 0.98, saturation falling towards the
// highlights, hue just below 0; no channel at 0 or 255.
std::vector<Color32> RedShading() {
  std::vector<Color32> g;
  for (int i = 0; i < 256; ++i) {
    const float t = float(i) / 255.f;
    g.push_back(HsvToRgb(0.995f, 0.9f - 0.5f * t * t, 0.15f + 0.83f * t).To32());
  }
  return g;
}

// Every destination the picker offers: 384 colours, then 16 neutrals.
std::vector<Color> AllDestinations() {
  std::vector<Color> all = SwapPaletteColors();
  for (const Color& c : SwapPaletteNeutrals()) all.push_back(c);
  return all;
}

}  // namespace

TEST(Oklab, OttossonsPublishedValues) {
  struct Case {
    float r, g, b, L, a, bb;
  };
  // Linear sRGB primaries and white, as his post lists them.
  const Case cases[] = {{1, 1, 1, 1.f, 0.f, 0.f},
                        {1, 0, 0, 0.627955f, 0.224863f, 0.125846f},
                        {0, 1, 0, 0.866440f, -0.233888f, 0.179498f},
                        {0, 0, 1, 0.452014f, -0.032457f, -0.311528f}};
  for (const Case& c : cases) {
    const Oklab lab = LinearSrgbToOklab(c.r, c.g, c.b);
    EXPECT_NEAR(lab.L, c.L, 1e-4f);
    EXPECT_NEAR(lab.a, c.a, 1e-4f);
    EXPECT_NEAR(lab.b, c.bb, 1e-4f);
    float r, g, b;
    OklabToLinearSrgb(lab, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-4f);
    EXPECT_NEAR(g, c.g, 1e-4f);
    EXPECT_NEAR(b, c.b, 1e-4f);
  }
  for (int i = 0; i <= 255; i += 5) EXPECT_NEAR(LinearToSrgb(SrgbToLinear(i / 255.f)), i / 255.f, 1e-5f);
}

// The filter colour itself becomes the destination; one so light (dark) that the highlights
// (shadows) would have no room is reached at LandingLightness, at its own hue and chroma as far as
// they go there. What the picker's swatch shows (SwapLanding) is that colour.
TEST(SwapRecolor, TheFilterColourBecomesTheDestination) {
  const Color filters[] = {{0.6f, 0.1f, 0.1f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1},
                           {0.05f, 0.02f, 0.02f, 1}, {1, 0.9f, 0.9f, 1}};
  int exact = 0;
  for (const Color& f : filters)
    for (const Color& d : AllDestinations()) {
      const Color got = SwapRecolor(f, d).Apply(f);
      EXPECT_EQ(SwapLanding(f, d).To32(), got.To32());
      const float from = ColorToOklab(f).L, to = ColorToOklab(d).L;
      if (LandingLightness(from, to) == to) {
        ++exact;
        const Color32 g = got.To32(), want = d.To32();
        EXPECT_LE(std::max({std::abs(g.r - want.r), std::abs(g.g - want.g), std::abs(g.b - want.b)}), 1)
            << d.r << "," << d.g << "," << d.b << " from " << f.r << "," << f.g << "," << f.b;
      } else {
        EXPECT_NEAR(ColorToOklab(got).L, LandingLightness(from, to), 4e-3f);
      }
    }
  EXPECT_GT(exact, 6 * 300);
}

// The lightness map: the filter colour lands on the destination, monotonic from black to white, and
// the shading stays on the side that has room (below a white destination, above a black one).
TEST(SwapRecolor, TheLightnessMapKeepsTheShadingWhereThereIsRoom) {
  const struct {
    float from, to;
  } cases[] = {{0.55f, 1.f}, {0.55f, 0.f}, {0.55f, 0.3f}, {0.3f, 0.9f}, {0.9f, 0.2f}, {0.01f, 0.5f}, {1.f, 1.f}};
  for (const auto& c : cases) {
    const float gain = LightnessGain(c.from, c.to);
    EXPECT_FLOAT_EQ(MapLightness(c.from, c.from, c.to, gain), c.to);
    float last = -1.f;
    for (int i = 0; i <= 1000; ++i) {
      const float m = MapLightness(i / 1000.f, c.from, c.to, gain);
      EXPECT_GE(m, last) << c.from << " to " << c.to;
      EXPECT_GE(m, 0.f);
      EXPECT_LE(m, 1.f);
      last = m;
    }
  }
  // White: a shadow half as light as the filter colour is a mid grey, the highlights above it
  // still rise to white. Black: the shadows fall to black, the light rises out of it.
  const float white = LandingLightness(0.55f, 1.f), black = LandingLightness(0.55f, 0.f);
  EXPECT_LT(white, 0.95f);
  EXPECT_LT(MapLightness(0.275f, 0.55f, white, LightnessGain(0.55f, white)), 0.6f);
  EXPECT_GT(MapLightness(0.8f, 0.55f, white, LightnessGain(0.55f, white)), white + 0.03f);
  EXPECT_FLOAT_EQ(MapLightness(1.f, 0.55f, white, LightnessGain(0.55f, white)), 1.f);
  EXPECT_GT(black, 0.05f);
  EXPECT_LT(MapLightness(0.2f, 0.55f, black, LightnessGain(0.55f, black)), black - 0.03f);
  EXPECT_GT(MapLightness(0.8f, 0.55f, black, LightnessGain(0.55f, black)), black + 0.05f);
}

// A shaded red swapped to every destination keeps its light: the luma follows the source's.
TEST(SwapRecolor, AGradientKeepsItsShading) {
  const std::vector<Color32> shading = RedShading();
  const Color filter = Color::From32(shading[128]);
  std::vector<double> source;
  for (Color32 c : shading) source.push_back(Luma(c));
  const std::vector<Color> all = AllDestinations();
  for (std::size_t k = 0; k < all.size(); ++k) {
    // Pure black, and the destinations so light that the half lighter than the filter colour must
    // share what little lies above them, flatten by their nature: black is where everything darker
    // goes, white where everything lighter goes.
    const bool extreme = k == all.size() - kSwapPaletteNeutrals || ColorToOklab(all[k]).L > 0.85f;
    const SwapRecolor recolor(filter, all[k]);
    std::vector<double> out;
    for (Color32 c : shading) out.push_back(Luma(recolor.Apply(Color::From32(c)).To32()));
    const double r = Correlation(source, out);
    EXPECT_GE(r, extreme ? 0.75 : 0.9) << "destination " << k;
  }
}

TEST(SwapRecolor, NeutralDestinationsGiveNeutralsWhoseLightFollowsTheSource) {
  const std::vector<Color32> shading = RedShading();
  for (const Color& grey : SwapPaletteNeutrals()) {
    const SwapRecolor recolor(Color::From32(shading[100]), grey);
    double last = -1;
    for (Color32 c : shading) {
      const Color32 o = recolor.Apply(Color::From32(c)).To32();
      EXPECT_LE(std::max({o.r, o.g, o.b}) - std::min({o.r, o.g, o.b}), 2);
      EXPECT_GE(Luma(o), last);  // never darker for a lighter source
      last = Luma(o);
    }
  }
  // Through the swap's display contract too, black-and-white mode or not.
  const Color filters[] = {Color::From32(shading[100])}, dests[] = {{0.5f, 0.5f, 0.5f, 1}};
  const float spreads[] = {MaxSpread};
  for (bool bw : {true, false}) {
    const Color o = SwapTexel(Color::From32(shading[120]), {FiltersFromShader(filters, spreads, dests, 1), bw});
    EXPECT_EQ(o.r, o.g);
    EXPECT_EQ(o.g, o.b);
  }
}

// Out of gamut, chroma gives way and lightness stays: no destination of the 400 pins a channel at 0
// or 255 across a gradient that had none (unless the destination itself has that channel there),
// and every texel keeps the lightness its move gave it.
TEST(SwapRecolor, OutOfGamutTheChromaGivesWayNotTheLightness) {
  const std::vector<Color32> shading = RedShading();
  const Color filter = Color::From32(shading[128]);
  const Oklab f = ColorToOklab(filter);
  const std::vector<Color> all = AllDestinations();
  int outOfGamut = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Color32 d = all[k].To32();
    const Oklab dl = ColorToOklab(all[k]);
    const SwapRecolor recolor(filter, all[k]);
    int pinned[3] = {0, 0, 0};
    float worstL = 0;
    for (Color32 c : shading) {
      const Oklab p = ColorToOklab(Color::From32(c));
      const Color out = recolor.Apply(p);
      const Color32 o = out.To32();
      const std::uint8_t ch[3] = {o.r, o.g, o.b}, dch[3] = {d.r, d.g, d.b};
      for (int i = 0; i < 3; ++i) pinned[i] += (ch[i] == 0 || ch[i] == 255) && dch[i] != ch[i];
      const float to = LandingLightness(f.L, dl.L);
      const float want = MapLightness(p.L, f.L, to, LightnessGain(f.L, to));
      worstL = std::max(worstL, std::fabs(ColorToOklab(out).L - want));
      // Texels that ended on the gamut's edge: their chroma gave way.
      outOfGamut += std::min({o.r, o.g, o.b}) == 0 || std::max({o.r, o.g, o.b}) == 255;
    }
    for (int i = 0; i < 3; ++i) EXPECT_LT(pinned[i], int(shading.size())) << "destination " << k << " channel " << i;
    EXPECT_LE(worstL, 4e-3f) << "destination " << k;  // about a byte
  }
  EXPECT_GT(outOfGamut, 1000);  // the case is exercised
}

// A photo's faint noise stays faint: a texel and its neighbour one level off in green or blue
// (about 0.005 apart in OKLab) come out less than a just-noticeable difference (0.02) apart for
// every destination, away from the blacks, where OKLab magnifies single levels. By a primary the
// gamut's edge at a texel's own hue falls steeply, which once turned such noise into rings 0.08
// apart.
TEST(SwapRecolor, NoiseInTheSourceStaysFaint) {
  const std::vector<Color32> shading = RedShading();
  const Color filter = Color::From32(shading[128]);
  const auto distance = [](Color32 x, Color32 y) {
    const Oklab a = ColorToOklab(Color::From32(x)), b = ColorToOklab(Color::From32(y));
    return std::hypot(a.L - b.L, a.a - b.a, a.b - b.b);
  };
  const std::vector<Color> all = AllDestinations();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const SwapRecolor recolor(filter, all[k]);
    float worst = 0;
    for (Color32 c : shading) {
      const Color32 o = recolor.Apply(Color::From32(c)).To32();
      if (ColorToOklab(Color::From32(o)).L < 0.2f) continue;
      for (int dg : {-1, 0, 1})
        for (int db : {-1, 0, 1}) {
          const Color32 n{c.r, std::uint8_t(c.g + dg), std::uint8_t(c.b + db), 255};
          worst = std::max(worst, float(distance(o, recolor.Apply(Color::From32(n)).To32())));
        }
    }
    EXPECT_LE(worst, 0.02f) << "destination " << k;
  }
}

// MaxChroma halves two steps a round, three chromas tested at once: its answer is the plain search's,
// one halving at a time, to the bit, round the hue circle and from black to white, and it is inside.
TEST(MaxChroma, TheSearchIsThePlainHalvingsToTheBit) {
  auto inside = [](float L, float c, float ua, float ub) {
    const float l_ = L + c * (0.3963377774f * ua + 0.2158037573f * ub);
    const float m_ = L + c * (-0.1055613458f * ua - 0.0638541728f * ub);
    const float s_ = L + c * (-0.0894841775f * ua - 1.2914855480f * ub);
    const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    const float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
    const float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
    const float b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
    return std::min({r, g, b}) >= -1e-3f && std::max({r, g, b}) <= 1.f + 1e-3f;
  };
  int wrong = 0;
  for (int h = 0; h < 360; ++h) {
    const float ua = std::cos(float(h) * 0.0174533f), ub = std::sin(float(h) * 0.0174533f);
    for (int i = 0; i <= 64; ++i) {
      const float L = float(i) / 64.f;
      float lo = 0.f, hi = 0.5f;
      for (int k = 0; k < 14; ++k) {
        const float mid = 0.5f * (lo + hi);
        (inside(L, mid, ua, ub) ? lo : hi) = mid;
      }
      wrong += MaxChroma(L, ua, ub) != lo;
    }
  }
  EXPECT_EQ(wrong, 0);
}
