// The swap's match by hue and chroma per lightness, the GPU twin of core/swap_match.h.
// m: the filter's unit hue (xy), chroma per lightness (z), colourness (w); win: its hue, ratio and
// grey windows; f: its OKLab.

float swapSmooth(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

float swapRatio(float C, float L) {
  return max(C, 1e-4) / max(L, 0.05);
}

// Held to 9 (core's kSwapDistanceCap), three windows out.
float swapMatchDistance2(vec3 p, vec3 f, vec4 m, vec4 win) {
  float C = length(p.yz);
  float colour = 0.0;
  if (m.w > 0.0) {
    // The chord between the unit hues and 2 (r - rf) / (r + rf), as core measures them.
    float cosH = C > 1e-6 ? (p.y * m.x + p.z * m.y) / C : -1.0;
    float dh = sqrt(max(0.0, 2.0 - 2.0 * cosH));
    float shade = clamp((f.x - p.x) / max(f.x, 1e-3), 0.0, 1.0);
    float light = clamp((p.x - f.x) / max(1.0 - f.x, 1e-3), 0.0, 1.0);
    float hw = win.x * (1.0 + shade);
    float r = swapRatio(C, p.x);
    float q = 2.0 * (r - m.z) / (r + m.z);
    float qw = win.y * (q < 0.0 ? 1.0 + 3.0 * light : 1.0);
    colour = (dh / hw) * (dh / hw) + (q / qw) * (q / qw);
  }
  float grey = 0.0;
  if (m.w < 1.0) {
    vec3 d = p - f;
    grey = dot(d, d) / (win.z * win.z);
  }
  return min(grey + (colour - grey) * m.w, 9.0);
}

// The neutral gate: a colour filter leaves texels of next to no chroma out.
float swapGate(vec3 p, vec4 m) {
  return 1.0 + (swapSmooth(0.015, 0.03, length(p.yz)) - 1.0) * m.w;
}
