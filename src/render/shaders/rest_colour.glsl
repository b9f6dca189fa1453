// core's RestColour: what a texel no filter keeps shows, `keep` of its OKLab chroma kept (0: the
// Rec. 601 grey exactly, 1: the texel). Needs oklab.glsl included before it.
vec3 restColour(vec3 c, float keep) {
  float l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  if (keep <= 0.0) return vec3(l);
  if (keep >= 1.0) return c;
  vec3 lab = colorToOklab(c);
  float lg = colorToOklab(vec3(l)).x;
  return encodeSrgb(oklabToLinearSrgb(vec3(lg + keep * (lab.x - lg), keep * lab.yz)));
}
