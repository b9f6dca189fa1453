#include "core/swap_reference.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/cpu_count.h"
#include "core/hsv.h"
#include "core/hsv4.h"
#include "core/match_rule.h"
#include "core/mask_cleanup.h"
#include "core/match_table.h"
#include "core/oklab.h"
#include "core/pixel_map.h"
#include "core/rest_colour.h"
#include "core/splash_grey_reference.h"
#include "core/swap_match.h"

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
    const SwapMatchFilter m = MakeSwapMatchFilter(from, in.filters[std::size_t(i)].spread);
    d.match[std::size_t(i)] = {m.ua, m.ub, m.ratio, m.colour};
    d.windows[std::size_t(i)] = {m.hueWindow, m.ratioWindow, m.greyWindow, 0.f};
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
// Each filter's HSV (the plain rule), its swap match and its recolouring, made once for a picture.
struct PreparedFilters {
  std::vector<Hsv> hsv;
  std::vector<float> spreads;
  std::vector<SwapMatchFilter> match;
  SwapMatchPack pack;
  std::vector<SwapRecolor> recolor;
  std::unique_ptr<bool[]> onlyHere;  // one a filter (a span of it: vector<bool> has no data())
  std::size_t count = 0;
  std::span<const bool> OnlyHere() const { return {onlyHere.get(), count}; }
};
PreparedFilters Prepare(const SwapInputs& in) {
  PreparedFilters p;
  const int n = FilterCount(in);
  for (int i = 0; i < n; ++i) {
    const Filter& f = in.filters[std::size_t(i)];
    p.hsv.push_back(RgbToHsv(f.color));
    p.spreads.push_back(f.spread);
    p.match.push_back(MakeSwapMatchFilter(f.color, f.spread));
    p.recolor.emplace_back(f.color, f.destination);
  }
  p.pack = SwapMatchPack(p.match);
  p.count = std::size_t(n);
  p.onlyHere = std::make_unique<bool[]>(p.count + 1);
  for (std::size_t i = 0; i < p.count; ++i) p.onlyHere[i] = in.filters[i].scope == FilterScope::OnlyHere;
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

// Shares below this are left out of the blend (the rest renormalised): a step of under half a level.
constexpr float kLeastShare = 1.f / 512.f;
// From this mask weight up the texel is taken for the paint itself; below it the local paint colour
// stands in, so a texel that mixes the paint with its neighbour changes only the paint's share.
constexpr float kOwnPaintFrom = 0.6f;

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// The largest share of `paint` that `texel` can hold: what is left after taking it out is still a
// colour (no channel below 0) and has no chroma opposite to the paint's (the rest of a rim texel
// is what lies beside the object, not a cyan the estimate's surplus would leave round a red one).
float MostPaint(const Color& texel, const Color& paint) {
  float most = 1.f;
  if (paint.r > 1e-3f) most = std::min(most, texel.r / paint.r);
  if (paint.g > 1e-3f) most = std::min(most, texel.g / paint.g);
  if (paint.b > 1e-3f) most = std::min(most, texel.b / paint.b);
  const float tm = (texel.r + texel.g + texel.b) / 3.f, pm = (paint.r + paint.g + paint.b) / 3.f;
  const float pr = paint.r - pm, pg = paint.g - pm, pb = paint.b - pm;
  const float pp = pr * pr + pg * pg + pb * pb;
  if (pp > 1e-4f) {
    const float tp = (texel.r - tm) * pr + (texel.g - tm) * pg + (texel.b - tm) * pb;
    most = std::min(most, std::max(tp, 0.f) / pp);
  }
  return most;
}

// The soft swap of one texel (`lab` its OKLab): see SwapSoftTexel.
Color SoftTexel(const PreparedFilters& f, bool blackAndWhite, float restChroma, const Color& texel, const Oklab& lab,
                float weight, const Color& paint, int owner) {
  const Color rest = Unmatched(texel, blackAndWhite, restChroma);
  const std::size_t n = f.match.size();
  if (n == 0 || weight == 0.f) return rest;
  Color own = texel;
  Oklab p = lab;
  if (paint.a > 0.f && weight > 0.f) {
    const float k = (1.f - Smoothstep(kOwnPaintFrom, 1.f, weight)) * std::min(paint.a, 1.f);
    if (k > 0.f) {
      own = {texel.r + (paint.r - texel.r) * k, texel.g + (paint.g - texel.g) * k,
             texel.b + (paint.b - texel.b) * k, 1.f};
      p = ColorToOklab(own);
      // The texel gives up no more paint than it holds.
      weight -= k * std::max(0.f, weight - MostPaint(texel, paint));
    }
  }
  // Which filters, with what share: the one place that decides it.
  std::array<float, MAX_COLORS> shares{};
  const float soft = SwapFilterShares(p, f.pack, shares.data());
  const float w = weight < 0.f ? soft : weight;
  if (w <= 0.f) return rest;
  std::array<SwapTarget, MAX_COLORS> targets{};
  if (owner >= 0) {
    // A scoped mask: a filter only here shares only inside its own region, the others take its part.
    const std::span<const bool> onlyHere = f.OnlyHere();
    float allowed = 0.f;
    for (std::size_t k = 0; k < n; ++k) {
      if (!OwnerAllows(owner, int(k), k < onlyHere.size() && onlyHere[k])) shares[k] = 0.f;
      allowed += shares[k];
    }
    if (allowed <= 0.f) return rest;
    for (std::size_t k = 0; k < n; ++k) shares[k] /= allowed;
  }
  float kept = 0.f;
  for (std::size_t k = 0; k < n; ++k) {
    if (shares[k] < kLeastShare) {
      shares[k] = 0.f;
      continue;
    }
    targets[k] = f.recolor[k].Target(p);
    kept += shares[k];
  }
  for (std::size_t k = 0; k < n; ++k) shares[k] /= kept;
  const Color c = BlendTargets(std::span(targets.data(), n), std::span(shares.data(), n));
  // The paint's share swapped, the rest of the texel as it is (grey or in colour).
  const Color from = own.r == texel.r && own.g == texel.g && own.b == texel.b ? rest
                                                                            : Unmatched(own, blackAndWhite, restChroma);
  auto out = [w](float r, float to, float was) { return std::clamp(r + w * (to - was), 0.f, 1.f); };
  return {out(rest.r, c.r, from.r), out(rest.g, c.g, from.g), out(rest.b, c.b, from.b), 1.f};
}
}  // namespace

Color SwapSoftTexel(const Color& texel, const SwapInputs& in, float weight, const Color& paint, int owner) {
  const PreparedFilters f = Prepare(in);
  return SoftTexel(f, in.blackAndWhite, in.restChroma, texel, ColorToOklab(texel), weight, paint, owner);
}

float SwapKeptShare(const Color& texel, const SwapInputs& in, bool soft, float weight) {
  const PreparedFilters f = Prepare(in);
  if (!soft) {
    for (std::size_t i = 0; i < f.hsv.size(); ++i)
      if (MatchRule(RgbToHsv(texel), f.hsv[i], f.spreads[i])) return 1.f;
    return 0.f;
  }
  if (weight >= 0.f) return weight;
  if (f.match.empty()) return 0.f;
  std::array<float, MAX_COLORS> shares{};
  return std::max(0.f, SwapFilterShares(ColorToOklab(texel), f.match, shares.data()));
}

namespace {
// SwapSoftTexel of pixel i by weight[i], the paint grid and owner[i] when given, with the filters
// prepared once.
auto MaskedTexel(const PreparedFilters& f, const SwapInputs& in, std::span<const std::uint8_t> weight,
                 const PaintGrid* paint, int width, std::span<const std::uint8_t> owner) {
  return [&f, &in, weight, paint, width, owner, &linear = LinearOfByte()](Color32 px, std::size_t i) {
    const Color texel = Color::From32(px);
    const float w = i < weight.size() ? Color::FromByte(weight[i]) : 0.f;
    if (w <= 0.f) return UnmatchedOfBytes(px, texel, in).To32();
    // A fully matched texel is its own paint: no estimate needed.
    const Color local = w < 1.f && paint && !paint->Empty() && width > 0
                            ? PaintAt(*paint, int(i % std::size_t(width)), int(i / std::size_t(width)))
                            : Color{0, 0, 0, 0};
    const Oklab lab = LinearSrgbToOklab(linear[px.r], linear[px.g], linear[px.b]);
    return SoftTexel(f, in.blackAndWhite, in.restChroma, texel, lab, w, local, i < owner.size() ? int(owner[i]) : -1)
        .To32();
  };
}
}  // namespace

Image SwapMaskedReference(const Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight,
                          int threads, const PaintGrid* paint, std::span<const std::uint8_t> owner) {
  const PreparedFilters f = Prepare(in);
  return MapPixels(photo, threads, MaskedTexel(f, in, weight, paint, photo.Width(), owner));
}

void SwapMaskedInPlace(Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight, int threads,
                       const PaintGrid* paint, std::span<const std::uint8_t> owner) {
  const PreparedFilters f = Prepare(in);
  MapPixelsInPlace(photo, MaskedTexel(f, in, weight, paint, photo.Width(), owner), AllCores(threads));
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
