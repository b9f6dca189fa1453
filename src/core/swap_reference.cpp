#include "core/swap_reference.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cpu_count.h"
#include "core/hsv.h"
#include "core/hsv4.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/oklab.h"
#include "core/pixel_map.h"
#include "core/rest_colour.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {

int FilterCount(const SwapInputs& in) { return std::min(int(in.filters.size()), MAX_COLORS); }

Color Unmatched(const Color& texel, bool blackAndWhite, float keep) {
  if (!blackAndWhite) return {texel.r, texel.g, texel.b, 1.f};
  const Color rest = RestColour(texel, keep);
  return {rest.r, rest.g, rest.b, 1.f};
}

// Unmatched of an 8-bit texel, a grey that keeps chroma taken through the byte tables.
Color UnmatchedOfBytes(Color32 px, const Color& texel, const SwapInputs& in) {
  if (!in.blackAndWhite || !(in.restChroma > 0.f)) return Unmatched(texel, in.blackAndWhite, in.restChroma);
  Color rest = RestColourOfBytes(px, in.restChroma);
  rest.a = 1.f;
  return rest;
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
  return Unmatched(texel, in.blackAndWhite, in.restChroma);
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
  const Color rest = Unmatched(texel, in.blackAndWhite, in.restChroma);
  const float w = weight < 0.f ? own : weight;
  if (k < 0 || w <= 0.f) return rest;
  const Color c = f.recolor[std::size_t(k)].Apply(texel);
  auto mix = [w](float a, float b) { return a * (1.f - w) + b * w; };
  return {mix(rest.r, c.r), mix(rest.g, c.g), mix(rest.b, c.b), 1.f};
}

float SwapKeptWeight(const Hsv& texel, std::span<const Hsv> hsv, std::span<const float> spreads, bool soft,
                     float weight) {
  const std::size_t n = std::min(hsv.size(), spreads.size());
  if (!soft) {
    for (std::size_t i = 0; i < n; ++i)
      if (MatchRule(texel, hsv[i], spreads[i])) return 1.f;
    return 0.f;
  }
  float own = 0.f;
  const int k = SoftFilter(texel, hsv.first(n), spreads.first(n), &own);
  const float w = weight < 0.f ? own : weight;
  return k < 0 || w <= 0.f ? 0.f : w;
}

namespace {
// SwapSoftTexel of pixel i by weight[i], with the filters prepared once.
auto MaskedTexel(const PreparedFilters& f, const SwapInputs& in, std::span<const std::uint8_t> weight) {
  return [&f, &in, weight, spreads = std::span<const float>(f.spreads), &linear = LinearOfByte()](Color32 px,
                                                                                                std::size_t i) {
    const Color texel = Color::From32(px);
    const Color rest = UnmatchedOfBytes(px, texel, in);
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
// SwapTexel of pixel px once its filter k is known (-1: none), with the filters prepared once.
auto PlainTexel(const PreparedFilters& f, const SwapInputs& in) {
  return [&f, &in, &linear = LinearOfByte()](Color32 px, int k) {
    const Color texel = Color::From32(px);
    const Color c = k < 0 ? UnmatchedOfBytes(px, texel, in)
                          : f.recolor[std::size_t(k)].Apply(LinearSrgbToOklab(linear[px.r], linear[px.g], linear[px.b]));
    return c.To32();
  };
}

// SwapTexel over pixels [first, end) of src into dst (which may be src), the filters matched
// through their table. Four at a time, from RgbToHsv4's HSV and the table's candidates (each lane
// exactly the scalar answer), a group that no filter can match goes to its unmatched colour in
// the vectors at once; the others pixel by pixel, testing each lane's candidates in list order as
// FirstMatch does.
template <typename Texel>
void PlainRange(const Color32* src, Color32* dst, std::size_t first, std::size_t end, const MatchTable& table,
                bool blackAndWhite, bool plainRest, const Texel& texel) {
  std::size_t i = first;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr float kByte = 1.0f / 255.0f;  // Color::FromByte
    constexpr std::int32_t kOpaque = static_cast<std::int32_t>(0xFF000000u);
    // A grey that keeps some chroma is RestColour's, pixel by pixel below.
    for (; plainRest && i + 4 <= end; i += 4) {
      I4 packed;
      std::memcpy(&packed, src + i, sizeof packed);
      std::uint32_t lanes[4];
      const Hsv4 hsv = RgbToHsv4(packed);
      if (table.Candidates(hsv, lanes) != 0) {
        for (int l = 0; l < 4; ++l) {
          const Hsv p{hsv.h[l], hsv.s[l], hsv.v[l]};
          int k = -1;
          for (std::uint32_t c = lanes[l]; c && k < 0; c &= c - 1) {
            const MatchTable::Filter& f = table.At(std::countr_zero(c));
            if (MatchDistance2(p, f.hsv) <= f.spread2) k = std::countr_zero(c);
          }
          dst[i + std::size_t(l)] = texel(src[i + std::size_t(l)], k);
        }
        continue;
      }
      I4 out = packed | kOpaque;  // Unmatched in colour: the bytes as they are, opaque
      if (blackAndWhite) {
        // Unmatched in grey: Luminance, then Color::ToByte.
        const F4 r = __builtin_convertvector(packed & 0xFF, F4) * kByte;
        const F4 g = __builtin_convertvector((packed >> 8) & 0xFF, F4) * kByte;
        const F4 b = __builtin_convertvector((packed >> 16) & 0xFF, F4) * kByte;
        const F4 l = 0.299f * r + 0.587f * g + 0.114f * b;
        const F4 c = l >= 0.f ? (l <= 1.f ? l : F4{} + 1.f) : F4{};
        const I4 grey = __builtin_convertvector((c * 255.f + 0x1p23f) - 0x1p23f, I4);
        out = grey | (grey << 8) | (grey << 16) | kOpaque;
      }
      std::memcpy(static_cast<void*>(dst + i), &out, sizeof out);
    }
  }
  for (; i < end; ++i) dst[i] = texel(src[i], table.FirstMatch(RgbToHsv(Color::From32(src[i]))));
}

void PlainPixels(std::span<const Color32> src, std::span<Color32> dst, int width, int height, const SwapInputs& in,
                 int threads) {
  const PreparedFilters f = Prepare(in);
  const MatchTable table(f.hsv, f.spreads);
  const auto texel = PlainTexel(f, in);
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  ParallelRows(
      height,
      [&](int firstRow, int endRow) {
        PlainRange(src.data(), dst.data(), std::size_t(firstRow) * w, std::size_t(endRow) * w, table,
                   in.blackAndWhite, !in.blackAndWhite || !(in.restChroma > 0.f), texel);
      },
      64, AllCores(threads));
}
}  // namespace

Image SwapReference(const Image& photo, const SwapInputs& in, int threads) {
  Image out(photo.Width(), photo.Height(), photo.Name());
  PlainPixels(photo.Pixels32(), out.WritePixels32(), photo.Width(), photo.Height(), in, threads);
  out.Apply();
  return out;
}

void SwapInPlace(Image& photo, const SwapInputs& in, int threads) {
  const std::span<Color32> px = photo.WritePixels32();
  PlainPixels(px, px, photo.Width(), photo.Height(), in, threads);
  photo.Apply();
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
