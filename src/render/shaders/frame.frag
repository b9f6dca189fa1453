// The frame layer: the photo in colour inside the frame picture's colour area (its red channel) and
// grey (Rec. 601 luma) outside, the areas exchanged when _SwapColorAreas is 1; then the picture's
// line (its green channel) laid over in white. Opaque. Same contract as core/frame_reference.
uniform sampler2D _MainTex;
uniform sampler2D _FrameTex;  // sampled nearest: the shader blends its four texels itself
uniform vec4 _FrameTex_ST;
uniform vec4 _FrameTex_TexelSize;
uniform int _SwapColorAreas;
in vec2 v_uv;

// Bilinear in full float precision, the same on every GPU (hardware filtering may round its
// weights to a few bits); wrapping is the texture's own.
vec4 frameAt(vec2 st) {
  vec2 x = st * _FrameTex_TexelSize.zw - 0.5;
  vec2 i = floor(x);
  vec2 a = x - i;
  vec2 c0 = (i + 0.5) * _FrameTex_TexelSize.xy;
  vec2 c1 = (i + 1.5) * _FrameTex_TexelSize.xy;
  vec4 bottom = mix(texture(_FrameTex, c0), texture(_FrameTex, vec2(c1.x, c0.y)), a.x);
  vec4 top = mix(texture(_FrameTex, vec2(c0.x, c1.y)), texture(_FrameTex, c1), a.x);
  return mix(bottom, top, a.y);
}

void main() {
  vec4 texel = texture(_MainTex, v_uv);
  vec4 frame = frameAt(v_uv * _FrameTex_ST.xy + _FrameTex_ST.zw);
  float m = _SwapColorAreas == 1 ? 1.0 - frame.r : frame.r;
  float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
  vec3 base = vec3(grey) + (texel.rgb - vec3(grey)) * m;
  fragColor = vec4(base + (vec3(1.0) - base) * frame.g, 1.0);
}
