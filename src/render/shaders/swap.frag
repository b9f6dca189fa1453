// The swap layer: a texel that a filter matches (the first in order) is recoloured in OKLCh from the
// filter's colour to its destination, keeping its light and texture; other texels are grey in
// black-and-white mode, else their own colour. Opaque. Same contract as core/swap_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform vec4 _ColorDestinations[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
uniform int _BlackAndWhiteMode;
// Derived from the two colour arrays on the CPU (core's SwapDerivedProperties): each filter's HSV,
// and the filter's and destination's OKLab (w: 1 for a neutral destination).
uniform vec4 _ColorFiltersHsv[25];
uniform vec4 _SwapFromLab[25];
uniform vec4 _SwapToLab[25];
// 1: the soft match (core's SwapSoftTexel); 0: the plain rule.
uniform int _SoftMatch;
// 1: the cleaned mask in _MaskTex (its red) weighs the recolouring.
uniform int _MaskReady;
uniform sampler2D _MaskTex;
// In black and white: the share of its chroma the grey keeps (core's RestColour); 0: plain grey.
uniform float _RestChroma;
in vec2 v_uv;

#include "match_rule.glsl"
#include "oklab.glsl"
#include "rest_colour.glsl"
#include "selection.glsl"

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec3 p = rgbToHsv(texel.rgb);
  vec3 rest = texel.rgb;
  if (_BlackAndWhiteMode != 0) rest = restColour(texel.rgb, _RestChroma);
  // The filter that recolours this texel and how much of it shows; swapRecolor is called once, so
  // the shader's code holds one copy of it (llvmpipe compiles it in a fraction of the time).
  bool have = false;
  float weight = 1.0;
  vec3 from = vec3(0.0);
  vec4 to = vec4(0.0);
  if (_SoftMatch == 1 || _MaskReady == 1) {
    // The first filter of the largest weight; where none reaches, the nearest for its spread.
    float bestW = 0.0;
    float nearestD = 0.0;
    bool any = false;
    bool reached = false;
    vec3 bestFrom = vec3(0.0);
    vec4 bestTo = vec4(0.0);
    vec3 nearFrom = vec3(0.0);
    vec4 nearTo = vec4(0.0);
    for (int i = 0; i < 25; ++i) {
      if (i >= _ColorFilterCount) break;
      float d2 = matchDistance2(p, _ColorFiltersHsv[i].xyz);
      float w = matchWeight(d2, _ColorSpreads[i]);
      if (w > bestW) {
        bestW = w;
        reached = true;
        bestFrom = _SwapFromLab[i].xyz;
        bestTo = _SwapToLab[i];
      }
      float s2 = _ColorSpreads[i] * _ColorSpreads[i];
      float nd = d2 / max(s2, 1e-12);
      if (!any || nd < nearestD) {
        any = true;
        nearestD = nd;
        nearFrom = _SwapFromLab[i].xyz;
        nearTo = _SwapToLab[i];
      }
    }
    weight = _MaskReady == 1 ? texture(_MaskTex, v_uv).r : bestW;
    have = any && weight > 0.0;
    from = reached ? bestFrom : nearFrom;
    to = reached ? bestTo : nearTo;
  } else {
    // Arrays are indexed by the loop's own index only, as GLSL ES 1.0 requires.
    for (int i = 0; i < 25; ++i) {
      if (i >= _ColorFilterCount) break;
      if (matchRule(p, _ColorFiltersHsv[i].xyz, _ColorSpreads[i])) {
        have = true;
        from = _SwapFromLab[i].xyz;
        to = _SwapToLab[i];
        break;
      }
    }
  }
  if (_ShowSelection == 1) {
    fragColor = selectionView(texel.rgb, have ? weight : 0.0);
    return;
  }
  if (!have) {
    fragColor = vec4(rest, 1.0);
    return;
  }
  vec3 c = swapRecolor(texel.rgb, from, to.xyz, to.w > 0.5);
  fragColor = vec4(rest * (1.0 - weight) + c * weight, 1.0);
}
