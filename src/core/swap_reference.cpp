#include "core/swap_reference.h"

#include <algorithm>

#include "core/hsv.h"
#include "core/splash_grey_reference.h"

namespace halvane {

Color SwapTexel(const Color& texel, const SwapInputs& in) {
  const Hsv p = RgbToHsv(texel);
  const int n = std::min({in.count, int(in.filters.size()), int(in.destinies.size()), int(in.spreads.size())});
  for (int i = 0; i < n; ++i) {
    const Hsv f = RgbToHsv(in.filters[i]);
    const float dh = 5.f * (p.h - f.h), ds = p.s - f.s, dv = p.v - f.v;
    if (dh * dh + ds * ds + dv * dv <= in.spreads[i] * in.spreads[i]) {
      const Hsv d = RgbToHsv(in.destinies[i]);
      const float s = std::clamp(d.s + ds, 0.f, 1.f);
      const float v = std::clamp(d.v + dv, 0.f, 1.f);
      return HsvToRgb(d.h, s, v);
    }
  }
  if (!in.blackAndWhite) return {texel.r, texel.g, texel.b, 1.f};
  const float l = Luminance(texel.r, texel.g, texel.b);
  return {l, l, l, 1.f};
}

Image SwapReference(const Image& photo, const SwapInputs& in) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) dst[i] = SwapTexel(Color::From32(src[i]), in).To32();
  out.Apply();
  return out;
}

void SwapBake(std::span<Color32> pixels, const ColorPackList& filters) {
  for (Color32& px : pixels) {
    const Hsv hsv = RgbToHsv(Color::From32(px));
    if (FirstMatch(hsv, filters) >= 0) {
      if (px.a > 0) {
        Color c = HsvToRgb(hsv.h, hsv.s, hsv.v);
        c.a = 1.f;
        px = c.To32();
      }
    } else if (px.a == 0) {
      px.a = 255;
    }
  }
}

}  // namespace halvane
