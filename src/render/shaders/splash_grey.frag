// The splash grey layer: transparent where one of the filters matches the texel, so the colour layer
// below shows; elsewhere the texel's grey (Rec. 601 luma), opaque. Same contract as
// core/splash_grey_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
varying vec2 v_uv;

#include "match_rule.glsl"

void main() {
  vec4 texel = texture2D(_MainTex, v_uv);
  vec3 p = rgbToHsv(texel.rgb);
  for (int i = 0; i < 25; ++i) {
    if (i >= _ColorFilterCount) break;
    vec3 f = rgbToHsv(_ColorFilters[i].rgb);
    if (matchRule(p, f, _ColorSpreads[i])) {
      gl_FragColor = vec4(0.0);
      return;
    }
  }
  float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
  gl_FragColor = vec4(grey, grey, grey, 1.0);
}
