#include "core/swap_reference.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/cpu_count.h"
#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/oklab.h"
#include "core/pixel_map.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {

int FilterCount(const SwapInputs& in) { return std::min(int(in.filters.size()), MAX_COLORS); }

Color Unmatched(const Color& texel, bool blackAndWhite) {
  if (!blackAndWhite) return {texel.r, texel.g, texel.b, 1.f};
  const float l = Luminance(texel.r, texel.g, texel.b);
  return {l, l, l, 1.f};
}

// SrgbToLinear of every byte, as ColorToOklab computes it from Color::FromByte.
const std::array<float, 256>& LinearOfByte() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = SrgbToLinear(Color::FromByte(std::uint8_t(i)));
    return t;
  }();
  return table;
}

}  // namespace

SwapDerived SwapDerivedProperties(const SwapInputs& in) {
  SwapDerived d;
  const int n = FilterCount(in);
  for (int i = 0; i < n; ++i) {
    const Color& from = in.filters[std::size_t(i)].color;
    const Color& dest = in.filters[std::size_t(i)].destination;
    const Hsv h = RgbToHsv(from);
    const Oklab f = ColorToOklab(from), t = ColorToOklab(dest);
    d.filtersHsv[std::size_t(i)] = {h.h, h.s, h.v, 0.f};
    d.fromLab[std::size_t(i)] = {f.L, f.a, f.b, 0.f};
    d.toLab[std::size_t(i)] = {t.L, t.a, t.b, dest.r == dest.g && dest.g == dest.b ? 1.f : 0.f};
  }
  return d;
}

Color SwapTexel(const Color& texel, const SwapInputs& in) {
  const Hsv p = RgbToHsv(texel);
  const int n = FilterCount(in);
  for (int i = 0; i < n; ++i) {
    const Filter& f = in.filters[std::size_t(i)];
    if (MatchRule(p, RgbToHsv(f.color), f.spread)) return SwapRecolor(f.color, f.destination).Apply(texel);
  }
  return Unmatched(texel, in.blackAndWhite);
}

namespace {
// The filter of SwapSoftTexel and its MatchWeight; -1 with no filters.
int SoftFilter(const Hsv& p, std::span<const Hsv> hsv, std::span<const float> spreads, float* weight) {
  int best = -1, nearest = -1;
  float bestW = 0.f, nearestD = 0.f;
  for (std::size_t i = 0; i < hsv.size(); ++i) {
    const float d2 = MatchDistance2(p, hsv[i]);
    const float w = MatchWeight(d2, spreads[i]);
    if (w > bestW) best = int(i), bestW = w;
    const float s2 = spreads[i] * spreads[i];
    const float nd = d2 / (s2 > 1e-12f ? s2 : 1e-12f);
    if (nearest < 0 || nd < nearestD) nearest = int(i), nearestD = nd;
  }
  *weight = bestW;
  return best >= 0 ? best : nearest;
}
// Each filter's HSV and its recolouring, made once for a whole picture.
struct PreparedFilters {
  std::vector<Hsv> hsv;
  std::vector<float> spreads;
  std::vector<SwapRecolor> recolor;
};
PreparedFilters Prepare(const SwapInputs& in) {
  PreparedFilters p;
  const int n = FilterCount(in);
  for (int i = 0; i < n; ++i) {
    const Filter& f = in.filters[std::size_t(i)];
    p.hsv.push_back(RgbToHsv(f.color));
    p.spreads.push_back(f.spread);
    p.recolor.emplace_back(f.color, f.destination);
  }
  return p;
}

// threads 0: one a usable CPU, every one of them (ParallelRows alone stops at 8).
int AllCores(int threads) { return threads > 0 ? threads : UsableCpuCount(); }

// A new picture whose pixel i is texel(photo's pixel i, i).
template <typename F>
Image MapPixels(const Image& photo, int threads, F&& texel) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  MapPixelRows(photo.Pixels32(), out.WritePixels32(), photo.Width(), photo.Height(), texel, AllCores(threads));
  out.Apply();
  return out;
}
}  // namespace

Color SwapSoftTexel(const Color& texel, const SwapInputs& in, float weight) {
  const PreparedFilters f = Prepare(in);
  float own = 0.f;
  const int k = SoftFilter(RgbToHsv(texel), f.hsv, f.spreads, &own);
  const Color rest = Unmatched(texel, in.blackAndWhite);
  const float w = weight < 0.f ? own : weight;
  if (k < 0 || w <= 0.f) return rest;
  const Color c = f.recolor[std::size_t(k)].Apply(texel);
  auto mix = [w](float a, float b) { return a * (1.f - w) + b * w; };
  return {mix(rest.r, c.r), mix(rest.g, c.g), mix(rest.b, c.b), 1.f};
}

namespace {
// SwapSoftTexel of pixel i by weight[i], with the filters prepared once.
auto MaskedTexel(const PreparedFilters& f, const SwapInputs& in, std::span<const std::uint8_t> weight) {
  return [&f, &in, weight, spreads = std::span<const float>(f.spreads), &linear = LinearOfByte()](Color32 px,
                                                                                                std::size_t i) {
    const Color texel = Color::From32(px);
    const Color rest = Unmatched(texel, in.blackAndWhite);
    const float w = i < weight.size() ? Color::FromByte(weight[i]) : 0.f;
    float own = 0.f;
    const int k = w > 0.f ? SoftFilter(RgbToHsv(texel), f.hsv, spreads, &own) : -1;
    if (k < 0) return rest.To32();
    const Color c = f.recolor[std::size_t(k)].Apply(LinearSrgbToOklab(linear[px.r], linear[px.g], linear[px.b]));
    auto mix = [w](float a, float b) { return a * (1.f - w) + b * w; };
    return Color{mix(rest.r, c.r), mix(rest.g, c.g), mix(rest.b, c.b), 1.f}.To32();
  };
}
}  // namespace

Image SwapMaskedReference(const Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight,
                          int threads) {
  const PreparedFilters f = Prepare(in);
  return MapPixels(photo, threads, MaskedTexel(f, in, weight));
}

void SwapMaskedInPlace(Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight, int threads) {
  const PreparedFilters f = Prepare(in);
  MapPixelsInPlace(photo, MaskedTexel(f, in, weight), AllCores(threads));
}

namespace {
// SwapTexel of each pixel, with the filters prepared once and the candidates from the table.
auto PlainTexel(const PreparedFilters& f, const MatchTable& table, const SwapInputs& in) {
  return [&f, &table, &in, &linear = LinearOfByte()](Color32 px, std::size_t) {
    const Color texel = Color::From32(px);
    const int k = table.FirstMatch(RgbToHsv(texel));
    const Color c = k < 0 ? Unmatched(texel, in.blackAndWhite)
                          : f.recolor[std::size_t(k)].Apply(LinearSrgbToOklab(linear[px.r], linear[px.g], linear[px.b]));
    return c.To32();
  };
}
}  // namespace

Image SwapReference(const Image& photo, const SwapInputs& in, int threads) {
  const PreparedFilters f = Prepare(in);
  const MatchTable table(f.hsv, f.spreads);
  return MapPixels(photo, threads, PlainTexel(f, table, in));
}

void SwapInPlace(Image& photo, const SwapInputs& in, int threads) {
  const PreparedFilters f = Prepare(in);
  const MatchTable table(f.hsv, f.spreads);
  MapPixelsInPlace(photo, PlainTexel(f, table, in), AllCores(threads));
}

void SwapBake(std::span<Color32> pixels, std::span<const Filter> filters) {
  const MatchTable table(filters);
  for (Color32& px : pixels) {
    const Hsv hsv = RgbToHsv(Color::From32(px));
    if (table.FirstMatch(hsv) >= 0) {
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
