#pragma once

#include "core/color.h"

namespace halvane {

// Hue, saturation and value; hue in [0, 1) with red at 0, as the whole system uses them.
struct Hsv {
  float h = 0.f;
  float s = 0.f;
  float v = 0.f;
};

// RGB to HSV; alpha takes no part. Every grey (black and white included) has hue 0 and saturation 0.
// Inline: the bakes call it once a pixel.
inline Hsv RgbToHsv(float r, float g, float b) {
  float offset, c1, c2, v;
  // Ties go to red, then green: yellow (1, 1, 0) is red-dominant with hue 1/6.
  if (b > g && b > r) {
    offset = 4.f, c1 = r, c2 = g, v = b;
  } else if (g > r) {
    offset = 2.f, c1 = b, c2 = r, v = g;
  } else {
    offset = 0.f, c1 = g, c2 = b, v = r;
  }
  if (v == 0.f) return {0.f, 0.f, 0.f};
  const float m = c1 < c2 ? c1 : c2;
  const float d = v - m;
  if (d == 0.f) return {0.f, 0.f, v};
  float h = (offset + (c1 - c2) / d) / 6.f;
  if (h < 0.f) h += 1.f;
  return {h, d / v, v};
}

inline Hsv RgbToHsv(const Color& c) { return RgbToHsv(c.r, c.g, c.b); }

// HSV to RGB with alpha 1. Nothing is clamped: inputs outside [0, 1] give channels outside it.
Color HsvToRgb(float h, float s, float v);

}  // namespace halvane
