/*
 * Converts HSV to RGB by splitting the hue circle into six sectors and choosing the channel order
 * for each.
 */
#include "core/hsv.h"

#include <cmath>

namespace halvane {

Color HsvToRgb(float h, float s, float v) {
  if (s == 0.f) return {v, v, v, 1.f};
  if (v == 0.f) return {0.f, 0.f, 0.f, 1.f};
  const float hh = 6.f * h;
  const int i = static_cast<int>(std::floor(hh));
  const float f = hh - static_cast<float>(i);
  const float p = v * (1.f - s);
  const float q = v * (1.f - s * f);
  const float t = v * (1.f - s * (1.f - f));
  // Sectors 6 and -1 let hue overshoot the circle slightly: -0.04 gives hh = -0.24, sector -1, f =
  // 0.76, the same as hue 0.96. Further out the result is black.
  switch (i) {
    case 0:
    case 6: return {v, t, p, 1.f};
    case 1: return {q, v, p, 1.f};
    case 2: return {p, v, t, 1.f};
    case 3: return {p, q, v, 1.f};
    case 4: return {t, p, v, 1.f};
    case 5:
    case -1: return {v, p, q, 1.f};
    default: return {0.f, 0.f, 0.f, 1.f};
  }
}

}  // namespace halvane
