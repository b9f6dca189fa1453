// The swap layer: a texel that a filter matches (the first in order) is recoloured in OKLCh from the
// filter's colour to its destination, keeping its light and texture; other texels are grey in
// black-and-white mode, else their own colour. Opaque. Same contract as core/swap_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform vec4 _ColorDestinies[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
uniform int _BlackAndWhiteMode;
// Derived from the two colour arrays on the CPU (core's SwapDerivedProperties): each filter's HSV,
// and the filter's and destination's OKLab (w: 1 for a neutral destination).
uniform vec4 _ColorFiltersHsv[25];
uniform vec4 _SwapFromLab[25];
uniform vec4 _SwapToLab[25];
varying vec2 v_uv;

#include "match_rule.glsl"
#include "oklab.glsl"

void main() {
  vec4 texel = texture2D(_MainTex, v_uv);
  vec3 p = rgbToHsv(texel.rgb);
  // Arrays are indexed by the loop's own index only, as GLSL ES 1.0 requires.
  bool matched = false;
  vec3 from = vec3(0.0);
  vec4 to = vec4(0.0);
  for (int i = 0; i < 25; ++i) {
    if (i >= _ColorFilterCount) break;
    if (matchRule(p, _ColorFiltersHsv[i].xyz, _ColorSpreads[i])) {
      matched = true;
      from = _SwapFromLab[i].xyz;
      to = _SwapToLab[i];
      break;
    }
  }
  if (matched) {
    gl_FragColor = vec4(swapRecolor(texel.rgb, from, to.xyz, to.w > 0.5), 1.0);
  } else if (_BlackAndWhiteMode == 0) {
    gl_FragColor = vec4(texel.rgb, 1.0);
  } else {
    float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
    gl_FragColor = vec4(grey, grey, grey, 1.0);
  }
}
