// The swap layer: a texel that a filter matches (the first in order) is recoloured in OKLCh from the
// filter's colour to its destination, keeping its light and texture; other texels are grey in
// black-and-white mode, else their own colour. Opaque. Same contract as core/swap_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform vec4 _ColorDestinies[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
uniform int _BlackAndWhiteMode;
varying vec2 v_uv;

#include "match_rule.glsl"
#include "oklab.glsl"

void main() {
  vec4 texel = texture2D(_MainTex, v_uv);
  vec3 p = rgbToHsv(texel.rgb);
  // Arrays are indexed by the loop's own index only, as GLSL ES 1.0 requires.
  bool matched = false;
  vec3 filterColor = vec3(0.0);
  vec3 dest = vec3(0.0);
  for (int i = 0; i < 25; ++i) {
    if (i >= _ColorFilterCount) break;
    if (matchRule(p, rgbToHsv(_ColorFilters[i].rgb), _ColorSpreads[i])) {
      matched = true;
      filterColor = _ColorFilters[i].rgb;
      dest = _ColorDestinies[i].rgb;
      break;
    }
  }
  if (matched) {
    gl_FragColor = vec4(swapRecolor(texel.rgb, filterColor, dest), 1.0);
  } else if (_BlackAndWhiteMode == 0) {
    gl_FragColor = vec4(texel.rgb, 1.0);
  } else {
    float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
    gl_FragColor = vec4(grey, grey, grey, 1.0);
  }
}
