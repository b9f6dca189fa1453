// The manual step's grey layer: the working image's grey (Rec. 601 luma) with the pixel's alpha as
// coverage over the colour layer: alpha 0 shows the photo's colour, alpha 1 grey.
// Same contract as core's SplashComposite.
uniform sampler2D _MainTex;
in vec2 v_uv;

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
  fragColor = vec4(grey, grey, grey, texel.a);
}
