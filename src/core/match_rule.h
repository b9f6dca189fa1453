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
// weighs 5, one over ColorPack::HueModificator.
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

}  // namespace halvane
