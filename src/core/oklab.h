#pragma once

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

// Recolouring a matched texel in OKLCh, so that it keeps its light and texture: lightness moves by
// the destination's lightness minus the filter colour's, chroma scales by the destination's over
// the filter's and the hue turns by the destination's minus the filter's; the filter colour itself
// becomes the destination. A filter colour with next to no chroma hands on the destination's chroma
// and hue. A neutral destination (R = G = B) gives neutral texels. Lightness that the move would
// carry past black or white is compressed towards it instead (ShiftLightness).
class SwapRecolor {
 public:
  SwapRecolor() = default;
  SwapRecolor(const Color& filter, const Color& destination);

  Color Apply(const Color& texel) const;
  Color Apply(const Oklab& texel) const;

  // Below kGreyChroma a filter colour counts as grey; from kColourChroma up it counts wholly as a
  // colour; in between the two rules blend.
  static constexpr float kGreyChroma = 0.015f;
  static constexpr float kColourChroma = 0.04f;

 private:
  Oklab dest_;
  float shift_ = 0.f;             // destination L minus filter L
  float lo_ = 0.f, hi_ = 1.f;     // lightness between these moves as it is; past them it rolls off
  float kRe_ = 0.f, kIm_ = 0.f;   // (a, b) times this complex factor: the chroma scale and hue turn
  float colourWeight_ = 0.f;      // 1: the texel's own chroma scaled; 0: the destination's chroma
  bool neutral_ = false;
  bool hasHue_ = false;            // the destination has a hue: the gamut is taken along it
  float hueA_ = 0.f, hueB_ = 0.f;  // its unit direction in (a, b)
};

// A lightness L (0..1) moved by `shift`. Inside [lo, hi] it moves as it is; where the move could
// carry it past white (or black), the part beyond hi (below lo) is compressed so that L = 1 lands
// on white (L = 0 on black): texels keep their order and stay apart instead of flattening there.
float ShiftLightness(float L, float shift, float lo, float hi);

}  // namespace halvane
