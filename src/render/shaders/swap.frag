// The swap layer. With _SoftMatch (or the cleaned mask) every filter recolours by its share of the
// swap's own match, which follows a paint through its shading (core's SwapSoftTexel); without, the
// first filter that the plain rule matches recolours (core's SwapTexel). Other texels are grey in
// black-and-white mode, else their own colour. Opaque. Same contract as core/swap_reference.
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ColorFilters[25];
uniform vec4 _ColorDestinations[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
// The filter loops' bound, compiled in (core's SwapFilterBound): unrolled, the loops cost every step
// up to it on a software renderer, not just the filters there are.
#variant SWAP_BOUND _SwapFilterBound
#if SWAP_BOUND > 0 && SWAP_BOUND < 25
#define SWAP_LOOP SWAP_BOUND
#else
#define SWAP_LOOP 25
#endif
uniform int _BlackAndWhiteMode;
// Derived from the two colour arrays on the CPU (core's SwapDerivedProperties): each filter's HSV,
// the filter's and destination's OKLab (w: 1 for a neutral destination), its swap match and windows.
uniform vec4 _ColorFiltersHsv[25];
uniform vec4 _SwapFromLab[25];
uniform vec4 _SwapToLab[25];
uniform vec4 _SwapMatch[25];
uniform vec4 _SwapWindows[25];
// 1: the soft match (core's SwapSoftTexel); 0: the plain rule. Compiled in, not branched on: the
// software renderer would run the soft road's work for every texel of the plain one, and back.
#variant SWAP_SOFT _SoftMatch
// 1: the cleaned mask in _MaskTex (its red) weighs the recolouring.
#variant SWAP_MASKED _MaskReady
uniform sampler2D _MaskTex;
// 1 for a filter only here: with the mask ready, _MaskTex's alpha names the filter only here whose
// region holds the texel (255: none), and no other filter only here may recolour it.
uniform float _FilterOnlyHere[25];
// The local paint colour (core's PaintGrid), sampled nearest; _PaintCell 0: none.
uniform sampler2D _PaintTex;
uniform vec4 _PaintTex_TexelSize;
uniform float _PaintCell;
// In black and white: the share of its chroma the grey keeps (core's RestColour); 0: plain grey.
uniform float _RestChroma;
in vec2 v_uv;

#include "match_rule.glsl"
#include "oklab.glsl"
#include "swap_match.glsl"
#include "rest_colour.glsl"
#include "selection.glsl"

vec3 unmatched(vec3 c) {
  if (_BlackAndWhiteMode != 0) return restColour(c, _RestChroma);
  return c;
}

// core's PaintAt: bilinear between cell centres, weighted by the cells' alphas.
vec4 paintAt(vec2 uv) {
  vec2 x = uv * _MainTex_TexelSize.zw / _PaintCell - 0.5;
  vec2 i = floor(x);
  vec2 a = x - i;
  vec2 c0 = (i + 0.5) * _PaintTex_TexelSize.xy;
  vec2 c1 = (i + 1.5) * _PaintTex_TexelSize.xy;
  vec4 t00 = texture(_PaintTex, c0);
  vec4 t10 = texture(_PaintTex, vec2(c1.x, c0.y));
  vec4 t01 = texture(_PaintTex, vec2(c0.x, c1.y));
  vec4 t11 = texture(_PaintTex, c1);
  vec4 bottom = mix(vec4(t00.rgb * t00.a, t00.a), vec4(t10.rgb * t10.a, t10.a), a.x);
  vec4 top = mix(vec4(t01.rgb * t01.a, t01.a), vec4(t11.rgb * t11.a, t11.a), a.x);
  vec4 c = mix(bottom, top, a.y);
  return c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
}

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec3 rest = unmatched(texel.rgb);
#if SWAP_SOFT == 1 || SWAP_MASKED == 1
  {
#if SWAP_MASKED == 1
    vec4 mask = texture(_MaskTex, v_uv);
    // Its alpha names the filter only here whose region holds the texel.
    float owner = floor(mask.a * 255.0 + 0.5);
#else
    vec4 mask = vec4(-1.0);
    float owner = -1.0;
#endif
    float weight = mask.r;
    if (_ColorFilterCount == 0 || weight == 0.0) {
      fragColor = _ShowSelection == 1 ? selectionView(texel.rgb, 0.0) : vec4(rest, 1.0);
      return;
    }
    // The selection view shows the mask as it is (core's SwapKeptShare).
    float masked = weight;
    // Where the mask is partial the local paint colour stands in for the texel's own paint.
    vec3 own = texel.rgb;
    if (_PaintCell > 0.0 && weight > 0.0) {
      vec4 paint = paintAt(v_uv);
      float k = (1.0 - swapSmooth(0.6, 1.0, weight)) * min(paint.a, 1.0);
      if (paint.a > 0.0 && k > 0.0) {
        own = texel.rgb + (paint.rgb - texel.rgb) * k;
        // No more of the paint than the texel holds (core's MostPaint).
        float most = 1.0;
        if (paint.r > 1e-3) most = min(most, texel.r / paint.r);
        if (paint.g > 1e-3) most = min(most, texel.g / paint.g);
        if (paint.b > 1e-3) most = min(most, texel.b / paint.b);
        vec3 pc = paint.rgb - vec3((paint.r + paint.g + paint.b) / 3.0);
        vec3 tc = texel.rgb - vec3((texel.r + texel.g + texel.b) / 3.0);
        float pp = dot(pc, pc);
        if (pp > 1e-4) most = min(most, max(dot(tc, pc), 0.0) / pp);
        weight -= k * max(0.0, weight - most);
      }
    }
    vec3 p = colorToOklab(own);
    // Which filters, with what share (core's SwapFilterShares).
    float d2s[25];
    float least = 1.0e30;
    float best = 0.0;
    for (int i = 0; i < SWAP_LOOP; ++i) {
      if (i >= _ColorFilterCount) break;
      float d2 = swapMatchDistance2(p, _SwapFromLab[i].xyz, _SwapMatch[i], _SwapWindows[i]);
      d2s[i] = d2;
      least = min(least, d2);
#if SWAP_MASKED == 0
      // The texel's own soft weight: with the mask ready the mask is the weight.
      best = max(best, matchWeight(d2, 1.0) * swapGate(p, _SwapMatch[i]));
#endif
    }
    if (_ShowSelection == 1) {
      fragColor = selectionView(texel.rgb, masked < 0.0 ? best : masked);
      return;
    }
    float sum = 0.0;
    for (int i = 0; i < SWAP_LOOP; ++i) {
      if (i >= _ColorFilterCount) break;
      d2s[i] = exp(-1.5 * (d2s[i] - least));
      // A filter only here shares only inside its own region (core's OwnerAllows).
      if (owner >= 0.0 && _FilterOnlyHere[i] > 0.5 && abs(float(i) - owner) > 0.5) d2s[i] = 0.0;
      sum += d2s[i];
    }
    float w = weight < 0.0 ? best : weight;
    if (w <= 0.0 || sum <= 0.0) {
      fragColor = vec4(rest, 1.0);
      return;
    }
    // The recolourings blended in OKLab, held to the gamut once (core's BlendTargets).
    vec3 lab = vec3(0.0);
    vec2 hue = vec2(0.0);
    bool anyHue = false;
    float kept = 0.0;
    for (int i = 0; i < SWAP_LOOP; ++i) {
      if (i >= _ColorFilterCount) break;
      float s = d2s[i] / sum;
      if (s < 1.0 / 512.0) continue;
      vec2 u;
      bool neutral = _SwapToLab[i].w > 0.5;
      lab += s * swapTarget(p, _SwapFromLab[i].xyz, _SwapToLab[i].xyz, neutral, u);
      if (!neutral) {
        hue += s * u;
        anyHue = true;
      }
      kept += s;
    }
    vec3 c = blendedToSrgb(lab / kept, hue, anyHue);
    // The paint's share swapped, the rest of the texel as it is.
    fragColor = vec4(clamp(rest + w * (c - unmatched(own)), 0.0, 1.0), 1.0);
  }
#else
  vec3 hsv = rgbToHsv(texel.rgb);
  // The plain rule. Arrays are indexed by the loop's own index only, as GLSL ES 1.0 requires.
  bool have = false;
  vec3 from = vec3(0.0);
  vec4 to = vec4(0.0);
  for (int i = 0; i < SWAP_LOOP; ++i) {
    if (i >= _ColorFilterCount) break;
    if (matchRule(hsv, _ColorFiltersHsv[i].xyz, _ColorSpreads[i])) {
      have = true;
      from = _SwapFromLab[i].xyz;
      to = _SwapToLab[i];
      break;
    }
  }
  if (_ShowSelection == 1) {
    fragColor = selectionView(texel.rgb, have ? 1.0 : 0.0);
    return;
  }
  if (!have) {
    fragColor = vec4(rest, 1.0);
    return;
  }
  fragColor = vec4(swapRecolor(texel.rgb, from, to.xyz, to.w > 0.5), 1.0);
#endif
}
