// Shared by every studio material: a layer's quad in canvas units, its texture coordinates.
in vec2 a_position;
in vec2 a_uv;
uniform mat4 u_mvp;
uniform vec4 _MainTex_ST;
out vec2 v_uv;    // the main texture's coordinates (scale and offset applied)
out vec2 v_quad;  // 0..1 across the layer, for further textures with their own _ST

void main() {
  v_quad = a_uv;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
