/*
 * Works out on the CPU a picture whose matched colours stay while the rest turns grey. The texel
 * functions decide from filters and spreads, or from a given weight, and return a grey whose alpha
 * is its share; the preview functions lay it over the photo. The composite functions test no
 * filter: they read that share from the alpha stored in the working image, which must be set
 * beforehand. Each picture is fully written before its Apply call.
 */
#include "core/splash_grey_reference.h"

#include <algorithm>
#include <cmath>

#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/parallel_rows.h"
#include "core/rest_colour.h"

namespace halvane {

namespace {

// Passes f the squared distance and squared spread, filter by filter, until f returns true. The
// shortest of count and the two spans sets the limit: a count of 25 with 3 spreads visits 3
// filters, and a negative count none.
template <typename F>
void ForEachFilterDistance(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                           int count, F&& f) {
  const Hsv p = RgbToHsv(texel);
  const int n = std::min({count, static_cast<int>(filters.size()), static_cast<int>(spreads.size())});
  for (int i = 0; i < n; ++i)
    if (f(MatchDistance2(p, RgbToHsv(filters[i])), spreads[i] * spreads[i])) return;
}

}  // namespace

Color SplashGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads, int count,
                      float keep) {
  bool matched = false;
  // The assignment is also the return value, so the loop stops at the first match; going on would
  // let a later miss overwrite it. The boundary itself matches.
  ForEachFilterDistance(texel, filters, spreads, count, [&](float d2, float s2) { return matched = d2 <= s2; });
  if (matched) return {0.f, 0.f, 0.f, 0.f};
  const Color rest = RestColour(texel, keep);
  return {rest.r, rest.g, rest.b, 1.f};
}

Color SplashSoftGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                          int count, float weight, float keep) {
  float w = weight;
  if (w < 0.f) {
    w = 0.f;
    const Hsv p = RgbToHsv(texel);
    const int n = std::min({count, static_cast<int>(filters.size()), static_cast<int>(spreads.size())});
    // No early stop, since a later filter may weigh more. MatchWeight takes the spread itself, not
    // its square. Without filters w stays 0 and the grey is opaque.
    for (int i = 0; i < n; ++i) w = std::max(w, MatchWeight(MatchDistance2(p, RgbToHsv(filters[i])), spreads[i]));
  }
  if (w >= 1.f) return {0.f, 0.f, 0.f, 0.f};
  const Color rest = RestColour(texel, keep);
  return {rest.r, rest.g, rest.b, 1.f - w};
}

Image SplashSoftPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                                 int count, std::span<const std::uint8_t> mask, float keep) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Color c = Color::From32(src[i]);
    // A mask byte of 0 means full grey; only pixels past the mask's end get -1 and fall back to
    // the filters.
    const float weight = i < mask.size() ? Color::FromByte(mask[i]) : -1.f;
    const Color g = SplashSoftGreyTexel(c, filters, spreads, count, weight, keep);
    // The blend of the grey layer (alpha g.a) over the opaque colour layer.
    auto over = [a = g.a](float grey, float colour) { return grey * a + colour * (1.f - a); };
    // With weight 0.25, a is 0.75, so grey 0.4 over colour 0.8 gives 0.3 + 0.2 = 0.5.
    dst[i] = Color{over(g.r, c.r), over(g.g, c.g), over(g.b, c.b), 1.f}.To32();
  }
  out.Apply();
  return out;
}

// The margin applies to squared distances: at spread 0.1, 0.0001 is a band of about 0.0005 in
// plain distance either side.
bool SplashNearBoundary(const Color& texel, std::span<const Color> filters, std::span<const float> spreads, int count,
                        float margin) {
  bool near = false;
  ForEachFilterDistance(texel, filters, spreads, count,
                        [&](float d2, float s2) { return near = std::fabs(d2 - s2) <= margin; });
  return near;
}

Image SplashPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                             int count, float keep) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  auto dst = out.WritePixels32();
  const auto& src = photo.Pixels32();
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Color grey = SplashGreyTexel(Color::From32(src[i]), filters, spreads, count, keep);
    // The grey layer's alpha is 0 or 1: it either covers the colour layer or lets it through.
    dst[i] = grey.a > 0.f ? grey.To32() : src[i];
  }
  out.Apply();
  return out;
}

namespace {

// SplashComposite's pixels [first, end) of src into dst, which may be src. Alpha 0 shows the colour
// and alpha 255 (1 exactly) the grey, whose one rounding is each channel's; only a soft edge's
// alpha between mixes, in floats as the grey layer's blend does.
// With keep > 0 the grey is RestColour's, one per channel, mixed the same way.
void CompositeRange(const Color32* src, Color32* dst, std::size_t first, std::size_t end, float keep) {
  static_assert(Color::FromByte(255) == 1.f && Color::FromByte(0) == 0.f);
  for (std::size_t i = first; i < end; ++i) {
    // Copied before dst[i] is written, which lets src and dst be the same pixels.
    const Color32 p = src[i];
    if (p.a == 0) {
      dst[i] = {p.r, p.g, p.b, 255};
      continue;
    }
    const float r = Color::FromByte(p.r), g = Color::FromByte(p.g), b = Color::FromByte(p.b);
    if (keep > 0.f) {
      const Color rest = RestColourOfBytes(p, keep);
      const float a = Color::FromByte(p.a);
      auto mix = [a](float colour, float grey) { return Color::ToByte(colour * (1.f - a) + grey * a); };
      dst[i] = {mix(r, rest.r), mix(g, rest.g), mix(b, rest.b), 255};
      continue;
    }
    const float l = Luminance(r, g, b);
    if (p.a == 255) {
      const std::uint8_t grey = Color::ToByte(l);
      dst[i] = {grey, grey, grey, 255};
      continue;
    }
    const float a = Color::FromByte(p.a);
    auto mix = [a, l](float colour) { return Color::ToByte(colour * (1.f - a) + l * a); };
    dst[i] = {mix(r), mix(g), mix(b), 255};
  }
}

void CompositeRows(std::span<const Color32> src, std::span<Color32> dst, int width, int height, float keep) {
  // Each pixel on its own, so rows split across cores give the same picture.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  ParallelRows(height, [&](int firstRow, int endRow) {
    CompositeRange(src.data(), dst.data(), std::size_t(firstRow) * w, std::size_t(endRow) * w, keep);
  });
}

}  // namespace

Image SplashComposite(const Image& working, float keep) {
  Image out(working.Width(), working.Height(), working.Name());
  CompositeRows(working.Pixels32(), out.WritePixels32(), working.Width(), working.Height(), keep);
  out.Apply();
  return out;
}

// Uses up the alpha: every pixel ends at 255, so a second call would turn the whole picture grey.
void SplashCompositeInPlace(Image& working, float keep) {
  const std::span<Color32> px = working.WritePixels32();
  CompositeRows(px, px, working.Width(), working.Height(), keep);
  working.Apply();
}

}  // namespace halvane
