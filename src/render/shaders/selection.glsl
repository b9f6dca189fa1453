// core's SelectionTexel: the texel's grey with `kept` of the selection tint over it, opaque.
// Drawn in place of the edit while _ShowSelection is 1.
uniform int _ShowSelection;

vec4 selectionView(vec3 c, float kept) {
  float l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  float k = 0.6 * clamp(kept, 0.0, 1.0);
  return vec4(mix(vec3(l), vec3(1.0, 0.2, 0.6), k), 1.0);
}
