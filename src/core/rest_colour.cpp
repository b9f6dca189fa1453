#include "core/rest_colour.h"

#include <algorithm>

#include "core/oklab.h"
#include "core/splash_grey_reference.h"

namespace halvane {

Color RestColour(const Color& texel, float keep) {
  const float l = Luminance(texel.r, texel.g, texel.b);
  if (!(keep > 0.f)) return {l, l, l, texel.a};
  if (keep >= 1.f) return texel;
  const Oklab lab = ColorToOklab(texel);
  const float lg = ColorToOklab({l, l, l, 1.f}).L;
  float r = 0.f, g = 0.f, b = 0.f;
  OklabToLinearSrgb({lg + keep * (lab.L - lg), keep * lab.a, keep * lab.b}, &r, &g, &b);
  auto encode = [](float x) { return LinearToSrgb(std::clamp(x, 0.f, 1.f)); };
  return {encode(r), encode(g), encode(b), texel.a};
}

}  // namespace halvane
