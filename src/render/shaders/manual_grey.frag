// The manual step's grey layer: the working image's grey (Rec. 601 luma, keeping _RestChroma of
// its chroma as core's RestColour does) with the pixel's alpha as coverage over the colour layer:
// alpha 0 shows the photo's colour, alpha 1 grey. Same contract as core's SplashComposite.
uniform sampler2D _MainTex;
uniform float _RestChroma;
in vec2 v_uv;

#include "oklab.glsl"
#include "rest_colour.glsl"
#include "selection.glsl"

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  // The selection view: the colour's share is 1 - alpha.
  if (_ShowSelection == 1) fragColor = selectionView(texel.rgb, 1.0 - texel.a);
  else fragColor = vec4(restColour(texel.rgb, _RestChroma), texel.a);
}
