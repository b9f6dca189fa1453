// The splash grey layer: transparent where one of the filters matches the texel, so the colour layer
// below shows; elsewhere the texel's grey (Rec. 601 luma), opaque. Same contract as
// core/splash_grey_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
varying vec2 v_uv;

// Hue, saturation, value with hue in [0, 1); ties go to red, then green; greys have hue 0.
vec3 rgbToHsv(vec3 c) {
  float offset;
  float c1;
  float c2;
  float v;
  if (c.b > c.g && c.b > c.r) {
    offset = 4.0; c1 = c.r; c2 = c.g; v = c.b;
  } else if (c.g > c.r) {
    offset = 2.0; c1 = c.b; c2 = c.r; v = c.g;
  } else {
    offset = 0.0; c1 = c.g; c2 = c.b; v = c.r;
  }
  if (v == 0.0) return vec3(0.0);
  float d = v - min(c1, c2);
  if (d == 0.0) return vec3(0.0, 0.0, v);
  float h = (offset + (c1 - c2) / d) / 6.0;
  if (h < 0.0) h += 1.0;
  return vec3(h, d / v, v);
}

void main() {
  vec4 texel = texture2D(_MainTex, v_uv);
  vec3 p = rgbToHsv(texel.rgb);
  for (int i = 0; i < 25; ++i) {
    if (i >= _ColorFilterCount) break;
    vec3 f = rgbToHsv(_ColorFilters[i].rgb);
    float dh = 5.0 * (p.x - f.x);
    float ds = p.y - f.y;
    float dv = p.z - f.z;
    if (dh * dh + ds * ds + dv * dv <= _ColorSpreads[i] * _ColorSpreads[i]) {
      gl_FragColor = vec4(0.0);
      return;
    }
  }
  float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
  gl_FragColor = vec4(grey, grey, grey, 1.0);
}
