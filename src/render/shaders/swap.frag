// The swap layer: a texel that a filter matches (the first in order) takes the filter's destination
// hue, keeping its shading (the destination's saturation and value moved by the texel's difference
// from the filter colour); other texels are grey in black-and-white mode, else their own colour.
// Opaque. Same contract as core/swap_reference.
uniform sampler2D _MainTex;
uniform vec4 _ColorFilters[25];
uniform vec4 _ColorDestinies[25];
uniform float _ColorSpreads[25];
uniform int _ColorFilterCount;
uniform int _BlackAndWhiteMode;
varying vec2 v_uv;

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

vec3 hsvToRgb(float h, float s, float v) {
  if (s == 0.0) return vec3(v);
  if (v == 0.0) return vec3(0.0);
  float hh = 6.0 * h;
  float fi = floor(hh);
  float f = hh - fi;
  float p = v * (1.0 - s);
  float q = v * (1.0 - s * f);
  float t = v * (1.0 - s * (1.0 - f));
  if (fi == 0.0 || fi == 6.0) return vec3(v, t, p);
  if (fi == 1.0) return vec3(q, v, p);
  if (fi == 2.0) return vec3(p, v, t);
  if (fi == 3.0) return vec3(p, q, v);
  if (fi == 4.0) return vec3(t, p, v);
  if (fi == 5.0 || fi == -1.0) return vec3(v, p, q);
  return vec3(0.0);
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
      vec3 d = rgbToHsv(_ColorDestinies[i].rgb);
      gl_FragColor = vec4(hsvToRgb(d.x, clamp(d.y + ds, 0.0, 1.0), clamp(d.z + dv, 0.0, 1.0)), 1.0);
      return;
    }
  }
  if (_BlackAndWhiteMode == 0) {
    gl_FragColor = vec4(texel.rgb, 1.0);
  } else {
    float grey = 0.299 * texel.r + 0.587 * texel.g + 0.114 * texel.b;
    gl_FragColor = vec4(grey, grey, grey, 1.0);
  }
}
