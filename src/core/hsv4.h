#pragma once

#include <cstdint>

namespace halvane {

// Four pixels at a time in the compiler's portable vectors (SSE on a desktop, NEON on a phone).
// The arithmetic is RgbToHsv's (hsv.h) and the match rule's (match_rule.h) own, operation for
// operation and in the same order, so every lane gets exactly the scalar answer.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

struct Hsv4 {
  F4 h, s, v;
};

// Four Color32 read as 32-bit words, r in the low byte (a little-endian machine).
inline Hsv4 RgbToHsv4(I4 packed) {
  constexpr float kByte = 1.0f / 255.0f;  // Color::FromByte
  const F4 r = __builtin_convertvector(packed & 0xFF, F4) * kByte;
  const F4 g = __builtin_convertvector((packed >> 8) & 0xFF, F4) * kByte;
  const F4 b = __builtin_convertvector((packed >> 16) & 0xFF, F4) * kByte;
  const I4 blue = (b > g) & (b > r);
  const I4 green = ~blue & (g > r);
  const F4 offset = blue ? F4{} + 4.f : green ? F4{} + 2.f : F4{};
  const F4 c1 = blue ? r : green ? b : g;
  const F4 c2 = blue ? g : green ? r : b;
  const F4 v = blue ? b : green ? g : r;
  const F4 d = v - (c1 < c2 ? c1 : c2);
  // Greys, black among them, have hue and saturation 0: their lanes divide by zero, then are replaced.
  const I4 grey = d == 0.f;
  F4 h = (offset + (c1 - c2) / d) / 6.f;
  h = h < 0.f ? h + 1.f : h;
  return {grey ? F4{} : h, grey ? F4{} : d / v, v};
}

// MatchTable::Bin, four at a time.
inline I4 Bin4(F4 x, int n) {
  const float top = static_cast<float>(n - 1);
  F4 f = x * static_cast<float>(n);
  f = f <= 0.f ? F4{} : f;
  f = f >= top ? F4{} + top : f;
  return __builtin_convertvector(f, I4);
}

// MatchDistance2 of four pixels from one filter (h, s, v in every lane).
inline F4 MatchDistance2x4(const Hsv4& p, F4 h, F4 s, F4 v) {
  F4 d = p.h - h;
  d = d < 0.f ? -d : d;  // fabs
  const F4 e = 1.f - d;
  const F4 dh = 5.f * (e < d ? e : d);
  const F4 ds = p.s - s, dv = p.v - v;
  return dh * dh + ds * ds + dv * dv;
}

}  // namespace halvane
