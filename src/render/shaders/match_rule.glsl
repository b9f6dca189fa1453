// The match rule, the GPU twin of core/match_rule.h (and RgbToHsv of core/hsv.h), included by every
// shader that tests a texel against the colour filters.

// Hue, saturation, value with hue in [0, 1); ties go to red, then green; greys have hue 0.
vec3 rgbToHsv(vec3 c) {
  float offset;
  float c1;
  float c2;
  float v;
  if (c.b > c.g && c.b > c.r) {
    offset = 4.0; c1 = c.r; c2 = c.g; v = c.b;
  } else if (c.g > c.r) {
    offset = 2.0; c1 = c.b; c2 = c.r; v = c.g;
  } else {
    offset = 0.0; c1 = c.g; c2 = c.b; v = c.r;
  }
  if (v == 0.0) return vec3(0.0);
  float d = v - min(c1, c2);
  if (d == 0.0) return vec3(0.0, 0.0, v);
  float h = (offset + (c1 - c2) / d) / 6.0;
  if (h < 0.0) h += 1.0;
  return vec3(h, d / v, v);
}

// The distance of two hues round the colour circle, 0 .. 0.5.
float hueDistance(float a, float b) {
  float d = abs(a - b);
  return min(d, 1.0 - d);
}

// (5 dH)^2 + dS^2 + dV^2 of a texel from a filter, both in HSV.
float matchDistance2(vec3 p, vec3 f) {
  float dh = 5.0 * hueDistance(p.x, f.x);
  float ds = p.y - f.y;
  float dv = p.z - f.z;
  return dh * dh + ds * ds + dv * dv;
}

// A texel exactly on the boundary matches.
bool matchRule(vec3 p, vec3 f, float spread) {
  return matchDistance2(p, f) <= spread * spread;
}

// The soft match (core's MatchWeight): 1 well inside the spread, falling smoothly to 0 across a band of
// 0.15 of the spread either side of the boundary; a spread of 0 keeps the plain rule.
float matchWeight(float d2, float spread) {
  if (!(spread > 0.0)) return d2 <= spread * spread ? 1.0 : 0.0;
  float lo = spread * (1.0 - 0.15);
  float hi = spread * (1.0 + 0.15);
  float t = clamp((sqrt(d2) - lo) / (hi - lo), 0.0, 1.0);
  return 1.0 - t * t * (3.0 - 2.0 * t);
}
