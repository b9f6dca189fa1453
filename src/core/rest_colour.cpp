/*
 * Mixes a texel with its own grey in OKLab. Both functions settle the two ends early, without a
 * trip through OKLab and its rounding, and differ between them only in how they convert to and
 * from linear light: RestColour calculates it, RestColourOfBytes mostly reads tables.
 */
#include "core/rest_colour.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/oklab.h"
#include "core/splash_grey_reference.h"

namespace halvane {

Color RestColour(const Color& texel, float keep) {
  const float l = Luminance(texel.r, texel.g, texel.b);
  // Written as a negation so that a NaN `keep` also gives the grey.
  if (!(keep > 0.f)) return {l, l, l, texel.a};
  if (keep >= 1.f) return texel;
  const Oklab lab = ColorToOklab(texel);
  const float lg = ColorToOklab({l, l, l, 1.f}).L;
  float r = 0.f, g = 0.f, b = 0.f;
  OklabToLinearSrgb({lg + keep * (lab.L - lg), keep * lab.a, keep * lab.b}, &r, &g, &b);
  // The mix can fall outside what sRGB holds, so each channel is clamped before encoding.
  auto encode = [](float x) { return LinearToSrgb(std::clamp(x, 0.f, 1.f)); };
  return {encode(r), encode(g), encode(b), texel.a};
}

namespace {

// LinearToSrgb of x held to 0..1, from 4096 steps linearly between: off by less than 1e-4.
float EncodeSrgb(float x) {
  constexpr int kSteps = 4096;
  static const std::array<float, kSteps + 2> table = [] {
    // Two entries beyond kSteps: x = 1 gives i = 4096, and the interpolation still reads entry
    // 4097, which repeats the value at 1.
    std::array<float, kSteps + 2> t{};
    for (int i = 0; i <= kSteps + 1; ++i) t[std::size_t(i)] = LinearToSrgb(std::min(1.f, float(i) / float(kSteps)));
    return t;
  }();
  const float f = std::clamp(x, 0.f, 1.f) * float(kSteps);
  const int i = static_cast<int>(f);
  const float a = f - float(i);
  return table[std::size_t(i)] * (1.f - a) + table[std::size_t(i) + 1] * a;
}

}  // namespace

Color RestColourOfBytes(Color32 p, float keep) {
  const Color texel = Color::From32(p);
  const float l = Luminance(texel.r, texel.g, texel.b);
  if (!(keep > 0.f)) return {l, l, l, texel.a};
  if (keep >= 1.f) return texel;
  const std::array<float, 256>& linear = LinearOfByte();
  const Oklab lab = LinearSrgbToOklab(linear[p.r], linear[p.g], linear[p.b]);
  const float lin = SrgbToLinear(std::clamp(l, 0.f, 1.f));
  const float lg = LinearSrgbToOklab(lin, lin, lin).L;
  float r = 0.f, g = 0.f, b = 0.f;
  OklabToLinearSrgb({lg + keep * (lab.L - lg), keep * lab.a, keep * lab.b}, &r, &g, &b);
  return {EncodeSrgb(r), EncodeSrgb(g), EncodeSrgb(b), texel.a};
}

}  // namespace halvane
