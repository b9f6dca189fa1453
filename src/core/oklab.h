#pragma once

#include <array>
#include <span>

#include "core/color.h"

namespace halvane {

// Björn Ottosson's OKLab, a perceptual colour space: L is lightness (0 black, 1 white), a and b the
// green-red and blue-yellow axes; in polar form (OKLCh) chroma C = |(a, b)| and hue h = atan2(b, a).
// shaders/oklab.glsl is the GPU twin of everything here, formula for formula.
struct Oklab {
  float L = 0.f;
  float a = 0.f;
  float b = 0.f;
};

// The sRGB transfer curve, 0..1 either way.
float SrgbToLinear(float c);
float LinearToSrgb(float x);
// SrgbToLinear of every byte, as ColorToOklab computes it from Color::FromByte.
const std::array<float, 256>& LinearOfByte();

// Linear sRGB to OKLab and back (Ottosson's published matrices).
Oklab LinearSrgbToOklab(float r, float g, float b);
void OklabToLinearSrgb(const Oklab& lab, float* r, float* g, float* b);

// sRGB-encoded colours, as pictures hold them; alpha takes no part.
Oklab ColorToOklab(const Color& c);
// The largest chroma at lightness L, along the hue of the unit vector (ua, ub), that sRGB holds.
float MaxChroma(float L, float ua, float ub);
// The colour of `lab` inside sRGB, lightness held to 0..1: its chroma held to MaxChroma(L, ua, ub),
// then, where its own hue still lies outside, its channels held to 0..1 and scaled back to its
// lightness. Near a hue (ua, ub) this is smooth in every input. Reducing the chroma along the
// texel's own hue instead would follow the gamut's edge, which by a primary falls steeply within a
// fraction of a degree and turns a picture's faint hue noise into visible rings.
Color OklabToColorWithin(Oklab lab, float ua, float ub);

// Recolouring a matched texel in OKLCh, so that it keeps its light and texture: the lightness maps
// through MapLightness (the filter colour's onto the destination's, the shading kept), chroma
// scales by the destination's over the filter's and the hue turns by the destination's minus the
// filter's; the filter colour itself becomes the destination (at LandingLightness). A filter
// colour with next to no chroma hands on the destination's chroma and hue. A neutral destination
// (R = G = B) gives neutral texels.

// The recoloured texel before the gamut hold, and the unit hue along which it is held.
struct SwapTarget {
  Oklab lab;
  float ua = 1.f, ub = 0.f;
  bool neutral = false;  // no chroma to hold: the hue takes no part in a blend
};

class SwapRecolor {
 public:
  SwapRecolor() = default;
  SwapRecolor(const Color& filter, const Color& destination);

  Color Apply(const Color& texel) const;
  Color Apply(const Oklab& texel) const;
  SwapTarget Target(const Oklab& texel) const;

  // Below kGreyChroma a filter colour counts as grey; from kColourChroma up it counts wholly as a
  // colour; in between the two rules blend.
  static constexpr float kGreyChroma = 0.015f;
  static constexpr float kColourChroma = 0.04f;

 private:
  Oklab dest_;
  float from_ = 0.f;              // the filter colour's lightness
  float to_ = 0.f;                // where it lands (LandingLightness)
  float gain_ = 1.f;              // MapLightness's slope at it
  float kRe_ = 0.f, kIm_ = 0.f;   // (a, b) times this complex factor: the chroma scale and hue turn
  float colourWeight_ = 0.f;      // 1: the texel's own chroma scaled; 0: the destination's chroma
  bool neutral_ = false;
  bool hasHue_ = false;            // the destination has a hue: the gamut is taken along it
  float hueA_ = 0.f, hueB_ = 0.f;  // its unit direction in (a, b)
};

// Where the filter colour's lightness `from` lands for a destination's `to`: on it, unless the
// destination is so light (dark) that the source's range above (below) the filter colour would
// have no room; then a fifth of that range inside above (a third below), so a swap to white is a
// shaded white whose highlights reach white, and a swap to black a shaded dark.
float LandingLightness(float from, float to);
// The slope of MapLightness at the filter colour: the destination's lightness over the filter's (a
// surface of the destination's paint under the same light), held to [0.5, 1.6] so that a black
// destination still shows its highlights and a dark filter colour turned white does not glare.
float LightnessGain(float from, float to);
// A lightness L (0..1) of the source mapped so that `from` lands on `to`, monotonic and smooth:
// with slope `gain` at `from`, rolled off so that black stays black and white white; below the
// filter colour the range ends at black, above it at white. A white destination leaves the shading
// below the filter colour (a shaded white); a black one the light above it.
float MapLightness(float L, float from, float to, float gain);

// What the filter colour itself becomes: the swatch that previews a destination for a filter.
Color SwapLanding(const Color& filter, const Color& destination);

// The blend of several recolourings by their shares (summing to 1), in OKLab, held to the gamut
// once along the blend of their hues: where two filters meet, the colour moves smoothly.
Color BlendTargets(std::span<const SwapTarget> targets, std::span<const float> shares);

}  // namespace halvane
