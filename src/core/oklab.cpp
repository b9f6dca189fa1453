#include "core/oklab.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/hsv4.h"

namespace halvane {

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float LinearToSrgb(float x) { return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.f / 2.4f) - 0.055f; }

const std::array<float, 256>& LinearOfByte() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = SrgbToLinear(Color::FromByte(std::uint8_t(i)));
    return t;
  }();
  return table;
}

namespace {
// The cube roots of x's lanes (each >= 0, else 0) to float precision: a first guess from the
// exponent's bits, then three Newton steps; a good deal faster than std::cbrt, and as exact as the
// shader's pow(x, 1/3) needs. Lane by lane the scalar steps, so l, m and s go through at once.
F4 CubeRoot4(F4 x) {
  using U4 = std::uint32_t __attribute__((vector_size(16)));
  U4 bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3u + 709921077u;  // 127 * 2^23 * 2/3, the exponent divided by three
  F4 y;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < 3; ++i) y = y - (y * y * y - x) / (3.f * y * y);
  return x > 0.f ? y : F4{};
}
}  // namespace

Oklab LinearSrgbToOklab(float r, float g, float b) {
  const float l = 0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b;
  const float m = 0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b;
  const float s = 0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b;
  const F4 root = CubeRoot4(F4{l, m, s, 1.f});
  const float l_ = root[0], m_ = root[1], s_ = root[2];
  return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
          1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
          0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

void OklabToLinearSrgb(const Oklab& lab, float* r, float* g, float* b) {
  const float l_ = lab.L + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
  const float m_ = lab.L - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
  const float s_ = lab.L - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
  const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  *r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
  *g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
  *b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
}

Oklab ColorToOklab(const Color& c) {
  return LinearSrgbToOklab(SrgbToLinear(std::clamp(c.r, 0.f, 1.f)), SrgbToLinear(std::clamp(c.g, 0.f, 1.f)),
                           SrgbToLinear(std::clamp(c.b, 0.f, 1.f)));
}

namespace {

// Linear channels this far outside 0..1 still count as inside: the matrices' own rounding.
constexpr float kGamutSlack = 1e-6f;
// Halvings of the chroma search: the chroma found lies within 2^-14 of the gamut's edge, a small
// fraction of a byte; the shader does as many.
constexpr int kGamutSteps = 14;
// Along a primary's hue the ray from grey to the gamut's edge runs a hair outside it on the way (a
// channel dips to about -4e-4 in linear light): MaxChroma lets a channel stray this far, and what
// it gives is clamped after, so the edge it finds is the real one and not an early dip.
constexpr float kEdgeSlack = 1e-3f;
// No sRGB colour has an OKLab chroma above about 0.323 (the purples); the search starts above it.
constexpr float kMaxSrgbChroma = 0.5f;

bool InGamut(float r, float g, float b, float slack = kGamutSlack) {
  const float lo = -slack, hi = 1.f + slack;
  return r >= lo && g >= lo && b >= lo && r <= hi && g <= hi && b <= hi;
}

// LinearToSrgb over 0..1 from a table in sqrt(x), where the curve is smooth enough that straight
// lines between 4097 points stay within 1e-6 of it: several times faster than std::pow, and the
// shader's pow agrees with it far inside the 1/255 the two must keep.
float EncodeChannel(float x) {
  constexpr int kSteps = 4096;
  static const std::vector<float> table = [] {
    std::vector<float> t(kSteps + 2);
    for (int i = 0; i <= kSteps + 1; ++i) {
      const double u = std::min(1.0, double(i) / kSteps);
      t[std::size_t(i)] = LinearToSrgb(float(u * u));
    }
    return t;
  }();
  const float u = std::sqrt(x > 0.f ? std::min(x, 1.f) : 0.f) * kSteps;  // NaN: 0
  const int i = static_cast<int>(u);
  const float f = u - static_cast<float>(i);
  return table[std::size_t(i)] + (table[std::size_t(i) + 1] - table[std::size_t(i)]) * f;
}

Color Encode(float r, float g, float b) { return {EncodeChannel(r), EncodeChannel(g), EncodeChannel(b), 1.f}; }

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Whether chroma c at lightness L lies inside the gamut along the ray (dl, dm, ds), the direction
// in which a step of chroma along a unit hue moves OKLab's l', m' and s': three chromas at once,
// the lanes of c (the fourth's answer is not used).
I4 EdgeInside4(float L, F4 c, float dl, float dm, float ds) {
  const F4 l_ = L + c * dl, m_ = L + c * dm, s_ = L + c * ds;
  const F4 l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  const F4 r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
  const F4 g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
  const F4 b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
  const float lo = -kEdgeSlack, hi = 1.f + kEdgeSlack;
  return (r >= lo) & (g >= lo) & (b >= lo) & (r <= hi) & (g <= hi) & (b <= hi);
}

// MaxChroma's search, which stops as soon as `fits` lies within what it has found inside: the
// chroma of a colour that fits needs no more, and the inside only grows, so the answer to "does it
// fit" is the full search's. Returns the chroma found inside: the full search's unless it stopped.
float EdgeSearch(float L, float ua, float ub, float fits) {
  L = std::clamp(L, 0.f, 1.f);
  const float dl = 0.3963377774f * ua + 0.2158037573f * ub;
  const float dm = -0.1055613458f * ua - 0.0638541728f * ub;
  const float ds = -0.0894841775f * ua - 1.2914855480f * ub;
  float inside = 0.f, outside = kMaxSrgbChroma;
  // Two halvings a round: the middle and both quarters tested at once, the quarter on the side the
  // middle's answer picks then decides the second. Every value is a short binary fraction, so each
  // is exactly what one halving at a time would test.
  static_assert(kGamutSteps % 2 == 0);
  for (int i = 0; i < kGamutSteps; i += 2) {
    if (fits <= inside) return inside;
    const float mid = 0.5f * (inside + outside);
    const float low = 0.5f * (inside + mid), high = 0.5f * (mid + outside);
    const I4 in = EdgeInside4(L, F4{low, mid, high, mid}, dl, dm, ds);
    if (in[1]) {
      inside = mid;
      (in[2] ? inside : outside) = high;
    } else {
      outside = mid;
      (in[0] ? inside : outside) = low;
    }
  }
  return inside;
}

}  // namespace

float MaxChroma(float L, float ua, float ub) {
  return EdgeSearch(L, ua, ub, std::numeric_limits<float>::infinity());
}

Color OklabToColorWithin(Oklab lab, float ua, float ub) {
  lab.L = std::clamp(lab.L, 0.f, 1.f);
  const float c = std::sqrt(lab.a * lab.a + lab.b * lab.b);
  // Most colours fit with room to spare, which the search's first steps show.
  const float limit = EdgeSearch(lab.L, ua, ub, c);
  if (c > limit) {
    lab.a *= limit / c;
    lab.b *= limit / c;
  }
  float r, g, b;
  OklabToLinearSrgb(lab, &r, &g, &b);
  if (!InGamut(r, g, b)) {
    // Held to 0..1, a channel adds or takes light: scaled back to the lightness asked for (which
    // keeps its hue and saturation), then held again where that overshoots white.
    r = std::clamp(r, 0.f, 1.f), g = std::clamp(g, 0.f, 1.f), b = std::clamp(b, 0.f, 1.f);
    const float held = LinearSrgbToOklab(r, g, b).L;
    if (held > 0.f) {
      const float k = lab.L / held, k3 = k * k * k;
      r *= k3, g *= k3, b *= k3;
    }
  }
  return Encode(r, g, b);  // each channel held to 0..1
}

namespace {
// x (0 or more) past a knee with `room` left before the end, where x reaches at most `span`:
// unchanged when it fits; else x / (1 + k x), which leaves the knee with slope 1 and reaches the
// end exactly at the span, so the texels past the knee stay apart.
float RollOff(float x, float span, float room) {
  if (span <= room) return x;
  if (room <= 0.f) return 0.f;
  return x / (1.f + (1.f / room - 1.f / span) * x);
}
// Filter colours darker than this map as if they were this light: the gain stays finite.
constexpr float kDarkestFrom = 0.02f;
// The share of the source's range above (below) the filter colour that a white (black) destination
// leaves for the highlights (shadows): the filter colour lands this far inside, so the texels
// lighter than it are not all one white, nor those darker than it one black. Black paint is seldom
// darker than a fifth of white's lightness, so the dark side keeps more.
constexpr float kHeadroomLight = 0.2f;
constexpr float kHeadroomDark = 0.35f;
}  // namespace

float LandingLightness(float from, float to) {
  from = std::clamp(from, 0.f, 1.f);
  return std::clamp(to, kHeadroomDark * from, 1.f - kHeadroomLight * (1.f - from));
}

float LightnessGain(float from, float to) {
  return std::clamp(to / std::max(from, kDarkestFrom), 0.5f, 1.6f);
}

float MapLightness(float L, float from, float to, float gain) {
  from = std::clamp(from, 0.f, 1.f), to = std::clamp(to, 0.f, 1.f), L = std::clamp(L, 0.f, 1.f);
  if (L >= from) return std::min(1.f, to + RollOff((L - from) * gain, (1.f - from) * gain, 1.f - to));
  return std::max(0.f, to - RollOff((from - L) * gain, from * gain, to));
}

SwapRecolor::SwapRecolor(const Color& filter, const Color& destination) {
  const Oklab f = ColorToOklab(filter);
  dest_ = ColorToOklab(destination);
  neutral_ = destination.r == destination.g && destination.g == destination.b;
  from_ = f.L;
  to_ = LandingLightness(f.L, dest_.L);
  gain_ = LightnessGain(f.L, to_);
  // (a, b) as a complex number: times dest / filter, its length scales by the chroma ratio and its
  // angle turns by the hue difference.
  const float f2 = f.a * f.a + f.b * f.b;
  const float chroma = std::sqrt(f2);
  colourWeight_ = Smoothstep(kGreyChroma, kColourChroma, chroma);
  const float destChroma = std::sqrt(dest_.a * dest_.a + dest_.b * dest_.b);
  hasHue_ = destChroma > 0.f;
  if (hasHue_) hueA_ = dest_.a / destChroma, hueB_ = dest_.b / destChroma;
  if (f2 > 0.f) {
    kRe_ = (dest_.a * f.a + dest_.b * f.b) / f2;
    kIm_ = (dest_.b * f.a - dest_.a * f.b) / f2;
  }
}

Color SwapRecolor::Apply(const Color& texel) const { return Apply(ColorToOklab(texel)); }

Color SwapRecolor::Apply(const Oklab& p) const {
  const SwapTarget t = Target(p);
  if (t.neutral) {
    // A grey of that lightness: OKLab (L, 0, 0) is linear L^3 in every channel.
    const float c = EncodeChannel(t.lab.L * t.lab.L * t.lab.L);
    return {c, c, c, 1.f};
  }
  return OklabToColorWithin(t.lab, t.ua, t.ub);
}

SwapTarget SwapRecolor::Target(const Oklab& p) const {
  const float L = MapLightness(p.L, from_, to_, gain_);
  if (neutral_) return {{L, 0.f, 0.f}, 1.f, 0.f, true};
  const float a = p.a * kRe_ - p.b * kIm_;
  const float b = p.a * kIm_ + p.b * kRe_;
  const float w = colourWeight_;
  const Oklab out{L, dest_.a + (a - dest_.a) * w, dest_.b + (b - dest_.b) * w};
  if (hasHue_) return {out, hueA_, hueB_, false};
  // A destination with no hue lends the texel's own.
  const float c = std::sqrt(out.a * out.a + out.b * out.b);
  return c > 0.f ? SwapTarget{out, out.a / c, out.b / c, false} : SwapTarget{out, 1.f, 0.f, false};
}

Color SwapLanding(const Color& filter, const Color& destination) {
  return SwapRecolor(filter, destination).Apply(filter);
}

Color BlendTargets(std::span<const SwapTarget> targets, std::span<const float> shares) {
  Oklab lab;
  float ua = 0.f, ub = 0.f;
  bool neutral = true;
  for (std::size_t k = 0; k < targets.size() && k < shares.size(); ++k) {
    const float s = shares[k];
    if (s <= 0.f) continue;
    const SwapTarget& t = targets[k];
    lab.L += s * t.lab.L, lab.a += s * t.lab.a, lab.b += s * t.lab.b;
    if (!t.neutral) ua += s * t.ua, ub += s * t.ub, neutral = false;
  }
  if (neutral) {
    const float c = EncodeChannel(lab.L * lab.L * lab.L);
    return {c, c, c, 1.f};
  }
  const float u = std::sqrt(ua * ua + ub * ub);
  return u > 1e-6f ? OklabToColorWithin(lab, ua / u, ub / u) : OklabToColorWithin(lab, 1.f, 0.f);
}

}  // namespace halvane
