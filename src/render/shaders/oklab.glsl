// OKLab and the swap's recolouring, the GPU twin of core/oklab.h, formula for formula.

float srgbToLinear(float c) {
  return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

float linearToSrgb(float x) {
  return x <= 0.0031308 ? 12.92 * x : 1.055 * pow(x, 1.0 / 2.4) - 0.055;
}

float cubeRoot(float x) {
  return x <= 0.0 ? 0.0 : pow(x, 1.0 / 3.0);
}

vec3 linearSrgbToOklab(vec3 c) {
  float l = 0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b;
  float m = 0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b;
  float s = 0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b;
  float l_ = cubeRoot(l);
  float m_ = cubeRoot(m);
  float s_ = cubeRoot(s);
  return vec3(0.2104542553 * l_ + 0.7936177850 * m_ - 0.0040720468 * s_,
              1.9779984951 * l_ - 2.4285922050 * m_ + 0.4505937099 * s_,
              0.0259040371 * l_ + 0.7827717662 * m_ - 0.8086757660 * s_);
}

vec3 lmsToLinearSrgb(vec3 lms) {
  return vec3(4.0767416621 * lms.x - 3.3077115913 * lms.y + 0.2309699292 * lms.z,
              -1.2684380046 * lms.x + 2.6097574011 * lms.y - 0.3413193965 * lms.z,
              -0.0041960863 * lms.x - 0.7034186147 * lms.y + 1.7076147010 * lms.z);
}

vec3 oklabToLinearSrgb(vec3 lab) {
  float l_ = lab.x + 0.3963377774 * lab.y + 0.2158037573 * lab.z;
  float m_ = lab.x - 0.1055613458 * lab.y - 0.0638541728 * lab.z;
  float s_ = lab.x - 0.0894841775 * lab.y - 1.2914855480 * lab.z;
  return lmsToLinearSrgb(vec3(l_ * l_ * l_, m_ * m_ * m_, s_ * s_ * s_));
}

vec3 colorToOklab(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return linearSrgbToOklab(vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)));
}

bool inGamutBy(vec3 c, float slack) {
  return min(min(c.r, c.g), c.b) >= -slack && max(max(c.r, c.g), c.b) <= 1.0 + slack;
}

bool inGamut(vec3 c) {
  return inGamutBy(c, 1e-6);
}

vec3 encodeSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return vec3(linearToSrgb(c.r), linearToSrgb(c.g), linearToSrgb(c.b));
}

// core's EdgeSearch: MaxChroma's search along the unit hue u at lightness L inside sRGB, which
// stops once `fits` lies within what it has found inside (the answer to "does it fit" stays the
// full search's); returns the chroma found inside: the full search's unless it stopped.
float edgeSearch(float L, vec2 u, float fits) {
  L = clamp(L, 0.0, 1.0);
  vec3 d = vec3(0.3963377774 * u.x + 0.2158037573 * u.y,
                -0.1055613458 * u.x - 0.0638541728 * u.y,
                -0.0894841775 * u.x - 1.2914855480 * u.y);
  float inside = 0.0;
  float outside = 0.5;
  for (int i = 0; i < 14; ++i) {
    if (fits <= inside) break;
    float mid = 0.5 * (inside + outside);
    vec3 lms = vec3(L) + mid * d;
    if (inGamutBy(lmsToLinearSrgb(lms * lms * lms), 1e-3)) inside = mid;
    else outside = mid;
  }
  return inside;
}

// core's MaxChroma: the largest chroma along the unit hue u at lightness L inside sRGB.
float maxChroma(float L, vec2 u) {
  return edgeSearch(L, u, 1.0e30);
}

// core's OklabToColorWithin: chroma held to the gamut along the hue u, then each channel to 0..1.
vec3 oklabToSrgbWithin(vec3 lab, vec2 u) {
  lab.x = clamp(lab.x, 0.0, 1.0);
  float c = length(lab.yz);
  float limit = edgeSearch(lab.x, u, c);
  if (c > limit) lab.yz *= limit / c;
  vec3 rgb = oklabToLinearSrgb(lab);
  if (!inGamut(rgb)) {
    rgb = clamp(rgb, 0.0, 1.0);
    float held = linearSrgbToOklab(rgb).x;
    if (held > 0.0) {
      float k = lab.x / held;
      rgb *= k * k * k;
    }
  }
  return encodeSrgb(rgb);
}

float rollOff(float x, float span, float room) {
  if (span <= room) return x;
  if (room <= 0.0) return 0.0;
  return x / (1.0 + (1.0 / room - 1.0 / span) * x);
}

// core's LandingLightness, LightnessGain and MapLightness: `from` lands on `to` with slope `gain`, rolled off towards
// black below and white above.
float lightnessGain(float from, float to) {
  return clamp(to / max(from, 0.02), 0.5, 1.6);
}

float mapLightness(float L, float from, float to) {
  from = clamp(from, 0.0, 1.0);
  to = clamp(to, 0.35 * from, 1.0 - 0.2 * (1.0 - from));
  L = clamp(L, 0.0, 1.0);
  float gain = lightnessGain(from, to);
  if (L >= from) return min(1.0, to + rollOff((L - from) * gain, (1.0 - from) * gain, 1.0 - to));
  return max(0.0, to - rollOff((from - L) * gain, from * gain, to));
}

// core's SwapRecolor::Target: a matched texel p (OKLab) recoloured from the filter's colour f to
// the destination d, both in OKLab, before the gamut hold; u gets the hue to hold it along (zero
// for a neutral destination, whose chroma is none).
vec3 swapTarget(vec3 p, vec3 f, vec3 d, bool neutral, out vec2 u) {
  float L = mapLightness(p.x, f.x, d.x);
  u = vec2(0.0);
  if (neutral) return vec3(L, 0.0, 0.0);
  float f2 = dot(f.yz, f.yz);
  vec2 k = f2 > 0.0 ? vec2(d.y * f.y + d.z * f.z, d.z * f.y - d.y * f.z) / f2 : vec2(0.0);
  vec2 own = vec2(p.y * k.x - p.z * k.y, p.y * k.y + p.z * k.x);
  float w = smoothstep(0.015, 0.04, sqrt(f2));
  vec3 out_ = vec3(L, d.yz + (own - d.yz) * w);
  // The gamut along the destination's hue; a destination with none lends the texel's own.
  float dc = length(d.yz);
  float oc = length(out_.yz);
  u = dc > 0.0 ? d.yz / dc : (oc > 0.0 ? out_.yz / oc : vec2(1.0, 0.0));
  return out_;
}

// A matched texel recoloured from f to d, held to the gamut: core's SwapRecolor::Apply.
vec3 swapRecolor(vec3 texel, vec3 f, vec3 d, bool neutral) {
  vec2 u;
  vec3 t = swapTarget(colorToOklab(texel), f, d, neutral, u);
  if (neutral) return vec3(linearToSrgb(clamp(t.x * t.x * t.x, 0.0, 1.0)));
  return oklabToSrgbWithin(t, u);
}

// core's BlendTargets, once the shares' targets are summed: lab their blend, u the blend of the
// hues of those with chroma, `hue` whether any has.
vec3 blendedToSrgb(vec3 lab, vec2 u, bool hue) {
  if (!hue) return vec3(linearToSrgb(clamp(lab.x * lab.x * lab.x, 0.0, 1.0)));
  float n = length(u);
  return oklabToSrgbWithin(lab, n > 1e-6 ? u / n : vec2(1.0, 0.0));
}
