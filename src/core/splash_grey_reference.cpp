/*
 * Works out the splash picture on the CPU, one texel at a time: its squared HSV distance to each
 * filter is held against that filter's spread, and the result is a see-through texel or its grey.
 * The plain match and the boundary test share one loop that can stop early; the soft match needs
 * the largest weight, so it visits each filter. The previews lay that grey over the photo, while
 * the composite does no matching and reads the alpha already in the picture.
 */
#include "core/splash_grey_reference.h"

#include <algorithm>
#include <cmath>

#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

// Hands f each squared distance and squared spread in filter order until f returns true. The count
// is cut to the shorter span: 30 with 25 filters and 25 spreads visits 25, and zero or less visits
// none.
template <typename F>
void ForEachFilterDistance(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                           int count, F&& f) {
  const Hsv p = RgbToHsv(texel);
  const int n = std::min({count, static_cast<int>(filters.size()), static_cast<int>(spreads.size())});
  for (int i = 0; i < n; ++i)
    if (f(MatchDistance2(p, RgbToHsv(filters[i])), spreads[i] * spreads[i])) return;
}

}  // namespace

Color SplashGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads, int count) {
  bool matched = false;
  // The assignment is also the return value, so the loop ends at the first match; a distance equal
  // to the spread matches.
  ForEachFilterDistance(texel, filters, spreads, count, [&](float d2, float s2) { return matched = d2 <= s2; });
  if (matched) return {0.f, 0.f, 0.f, 0.f};
  const float l = Luminance(texel.r, texel.g, texel.b);
  return {l, l, l, 1.f};
}

Color SplashSoftGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                          int count, float weight) {
  float w = weight;
  // Zero is a real weight and gives opaque grey; only a negative one asks for the filters' own.
  // With no filters w stays 0.
  if (w < 0.f) {
    w = 0.f;
    const Hsv p = RgbToHsv(texel);
    const int n = std::min({count, static_cast<int>(filters.size()), static_cast<int>(spreads.size())});
    for (int i = 0; i < n; ++i) w = std::max(w, MatchWeight(MatchDistance2(p, RgbToHsv(filters[i])), spreads[i]));
  }
  if (w >= 1.f) return {0.f, 0.f, 0.f, 0.f};
  const float l = Luminance(texel.r, texel.g, texel.b);
  return {l, l, l, 1.f - w};
}

Image SplashSoftPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                                 int count, std::span<const std::uint8_t> mask) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Color c = Color::From32(src[i]);
    // A pixel past the mask's end gets -1 and so is matched by the filters; an empty mask does
    // this throughout.
    const float weight = i < mask.size() ? Color::FromByte(mask[i]) : -1.f;
    const Color g = SplashSoftGreyTexel(c, filters, spreads, count, weight);
    // The blend of the grey layer (alpha g.a) over the opaque colour layer.
    auto over = [a = g.a](float grey, float colour) { return grey * a + colour * (1.f - a); };
    dst[i] = Color{over(g.r, c.r), over(g.g, c.g), over(g.b, c.b), 1.f}.To32();
  }
  out.Apply();
  return out;
}

bool SplashNearBoundary(const Color& texel, std::span<const Color> filters, std::span<const float> spreads, int count,
                        float margin) {
  bool near = false;
  // The margin applies to squared values: a spread of 0.3 squares to 0.09, so with margin 0.0001
  // squared distances of about 0.0899 to 0.0901 are near.
  ForEachFilterDistance(texel, filters, spreads, count,
                        [&](float d2, float s2) { return near = std::fabs(d2 - s2) <= margin; });
  return near;
}

Image SplashPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                             int count) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Color grey = SplashGreyTexel(Color::From32(src[i]), filters, spreads, count);
    // The grey layer's alpha is 0 or 1: it either covers the colour layer or lets it through.
    dst[i] = grey.a > 0.f ? grey.To32() : src[i];
  }
  out.Apply();
  return out;
}

Image SplashComposite(const Image& working) {
  Image out(working.Width(), working.Height(), working.Name());
  auto dst = out.WritePixels32();
  const auto& src = working.Pixels32();
  // Each pixel on its own, so rows split across cores give the same picture.
  const std::size_t w = static_cast<std::size_t>(working.Width());
  ParallelRows(working.Height(), [&](int firstRow, int endRow) {
    // w is a size_t, so row times width is not computed in int.
    for (std::size_t i = firstRow * w; i < endRow * w; ++i) {
      const Color c = Color::From32(src[i]);
      const float l = Luminance(c.r, c.g, c.b);
      auto mix = [a = c.a](float colour, float grey) { return colour * (1.f - a) + grey * a; };
      dst[i] = Color{mix(c.r, l), mix(c.g, l), mix(c.b, l), 1.f}.To32();
    }
  });
  out.Apply();
  return out;
}

}  // namespace halvane
