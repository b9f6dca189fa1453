#pragma once

#include <cmath>

#include "core/hsv.h"

namespace halvane {

// The match rule: whether a pixel belongs to a colour filter. This is its one definition; the bakes'
// fast paths reproduce it operation for operation, and shaders/match_rule.glsl is its GPU twin.

// The distance of two hues on the colour circle, 0 .. 0.5: reds just below and just above hue 0
// are neighbours.
inline float HueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  const float e = 1.f - d;
  return e < d ? e : d;
}

// The weighted distance (5 dH)^2 + dS^2 + dV^2 of a pixel from a filter, both in HSV; the hue
// weighs 5, one over Filter::HueModificator.
inline float MatchDistance2(const Hsv& pixel, const Hsv& filter) {
  const float dh = 5.f * HueDistance(pixel.h, filter.h);
  const float ds = pixel.s - filter.s;
  const float dv = pixel.v - filter.v;
  return dh * dh + ds * ds + dv * dv;
}

// A pixel exactly on the boundary matches.
inline bool MatchRule(const Hsv& pixel, const Hsv& filter, float spread) {
  return MatchDistance2(pixel, filter) <= spread * spread;
}

// The soft match: a weight of 1 well inside the spread falling smoothly to 0 just outside it, across
// a band of kSoftBand of the spread either side of the boundary, so an edge between colour and grey
// ramps instead of stepping. It is 1/2 on the boundary and never rises with the distance. A spread
// of 0 (or less) has no band and keeps the plain rule's answer.
inline constexpr float kSoftBand = 0.15f;
// A pixel this far inside the spread (as a fraction of it) matches strongly: the clean-up keeps a
// small island only if it holds such a pixel.
inline constexpr float kStrongMatch = 0.5f;

inline float MatchWeight(float distance2, float spread) {
  if (!(spread > 0.f)) return distance2 <= spread * spread ? 1.f : 0.f;
  const float lo = spread * (1.f - kSoftBand), hi = spread * (1.f + kSoftBand);
  const float d = std::sqrt(distance2);
  float t = (d - lo) / (hi - lo);
  t = t < 0.f ? 0.f : t > 1.f ? 1.f : t;
  return 1.f - t * t * (3.f - 2.f * t);
}

inline bool StrongMatch(float distance2, float spread) {
  const float s = kStrongMatch * spread;
  return distance2 <= s * s;
}

}  // namespace halvane
