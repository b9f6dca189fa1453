// Draws the layer's picture as it is.
uniform sampler2D _MainTex;
in vec2 v_uv;

void main() {
  fragColor = texture(_MainTex, v_uv);
}
