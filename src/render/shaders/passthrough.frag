// Draws the layer's picture as it is.
uniform sampler2D _MainTex;
varying vec2 v_uv;

void main() {
  gl_FragColor = texture2D(_MainTex, v_uv);
}
