/*
 * Tints a picture on the CPU, passing each pixel through float and back to bytes in a new image.
 */
#include "support/tint/tint_reference.h"

namespace halvane {

Color TintPixel(const Color& texel, const TintParams& p) {
  // Must precede the reads below, as std::array's operator[] needs an index in range.
  if (p.index < 0 || p.index >= tint::kCount) return texel;
  const Color& t = p.tints[p.index];
  const float w = p.weights[p.index];
  // mix(a, b, w) = a * (1 - w) + b * w, the GLSL definition.
  auto mix = [w](float a, float b) { return a * (1.f - w) + b * w; };
  // With weight 0.25, 0.8 tinted by 0.4 gives 0.6 + 0.1 = 0.7.
  return {mix(texel.r, t.r), mix(texel.g, t.g), mix(texel.b, t.b), texel.a};
}

Image TintReference(const Image& source, const TintParams& p) {
  Image out(source.Width(), source.Height(), source.Name());
  std::vector<Color32> pixels;
  pixels.reserve(source.Pixels32().size());
  for (const Color32& c : source.Pixels32()) pixels.push_back(TintPixel(Color::From32(c), p).To32());
  out.SetPixels32(pixels);
  out.Apply();
  return out;
}

}  // namespace halvane
