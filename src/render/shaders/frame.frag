// The frame layer: the photo in colour inside the frame picture's colour area (its red channel) and
// grey (Rec. 601 luma) outside, the areas exchanged when _SwapColorAreas is 1; then the picture's
// line (its green channel) laid over in white. Opaque. Same contract as core/frame_reference.
uniform sampler2D _MainTex;
uniform sampler2D _FrameTex;
uniform vec4 _FrameTex_ST;
uniform int _SwapColorAreas;
varying vec2 v_uv;

void main() {
  vec4 texel = texture2D(_MainTex, v_uv);
  vec4 frame = texture2D(_FrameTex, v_uv * _FrameTex_ST.xy + _FrameTex_ST.zw);
  float m = _SwapColorAreas == 1 ? 1.0 - frame.r : frame.r;
  float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
  vec3 base = vec3(grey) + (texel.rgb - vec3(grey)) * m;
  gl_FragColor = vec4(base + (vec3(1.0) - base) * frame.g, 1.0);
}
