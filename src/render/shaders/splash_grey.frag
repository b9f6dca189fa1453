// The splash grey layer: transparent where one of the filters matches the texel, so the colour layer
// below shows; elsewhere the texel's grey (Rec. 601 luma), opaque. The selection view draws the
// colour's share tinted over the grey instead, opaque. Same contract as
// core/splash_grey_reference (SplashGreyTexel, and SplashSoftGreyTexel when soft or masked).
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
// 1: the soft match (a ramp at the spread's boundary); 0: the plain rule.
uniform int _SoftMatch;
// 1: the cleaned mask in _MaskTex (its red) is the colour's share, in place of any matching.
uniform int _MaskReady;
uniform sampler2D _MaskTex;
// The share of its chroma the grey keeps (core's RestColour); 0: plain grey.
uniform float _RestChroma;
in vec2 v_uv;

#include "match_rule.glsl"
#include "oklab.glsl"
#include "rest_colour.glsl"
#include "selection.glsl"

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec3 grey = restColour(texel.rgb, _RestChroma);
  if (_MaskReady == 1 || _SoftMatch == 1) {
    float w = 0.0;
    if (_MaskReady == 1) {
      w = texture(_MaskTex, v_uv).r;
    } else {
      vec3 q = rgbToHsv(texel.rgb);
      for (int i = 0; i < 25; ++i) {
        if (i >= _ColorFilterCount) break;
        w = max(w, matchWeight(matchDistance2(q, rgbToHsv(_ColorFilters[i].rgb)), _ColorSpreads[i]));
      }
    }
    if (_ShowSelection == 1) fragColor = selectionView(texel.rgb, w);
    else fragColor = w >= 1.0 ? vec4(0.0) : vec4(grey, 1.0 - w);
    return;
  }
  vec3 p = rgbToHsv(texel.rgb);
  for (int i = 0; i < 25; ++i) {
    if (i >= _ColorFilterCount) break;
    vec3 f = rgbToHsv(_ColorFilters[i].rgb);
    if (matchRule(p, f, _ColorSpreads[i])) {
      fragColor = _ShowSelection == 1 ? selectionView(texel.rgb, 1.0) : vec4(0.0);
      return;
    }
  }
  fragColor = _ShowSelection == 1 ? selectionView(texel.rgb, 0.0) : vec4(grey, 1.0);
}
