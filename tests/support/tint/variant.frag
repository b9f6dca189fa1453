// Red where _Mode is 1 when built, else the picture; _Mode is also an ordinary uniform here.
uniform sampler2D _MainTex;
#variant MODE_ON _Mode
uniform int _Mode;
in vec2 v_uv;

void main() {
#if MODE_ON == 1
  fragColor = _Mode == 1 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0);
#else
  fragColor = texture(_MainTex, v_uv);
#endif
}
