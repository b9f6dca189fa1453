// Moves each pixel towards one of 25 tints, chosen by index, by that tint's weight; alpha kept.
// Same contract as tint_reference.h beside it.
uniform sampler2D _MainTex;
uniform vec4 _Tints[25];
uniform float _TintWeights[25];
uniform int _TintIndex;
in vec2 v_uv;

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec4 result = texel;
  // Arrays are indexed by a loop constant only, as GLSL ES 1.0 requires.
  for (int i = 0; i < 25; ++i) {
    if (i == _TintIndex) {
      result.rgb = mix(texel.rgb, _Tints[i].rgb, _TintWeights[i]);
      break;
    }
  }
  fragColor = result;
}
