#include "core/swap_match.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mask_cleanup_stages.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

// At the initial spread the hue may turn by about 16 degrees and the chroma per lightness change by
// a factor of about 1.5 either way (a red cup's wooden table is another colour); a grey filter
// reaches 0.12 in OKLab.
constexpr float kHueWindow = 0.28f;
constexpr float kRatioWindow = 0.4f;
constexpr float kGreyWindow = 0.12f;
// In the deepest shadow the hue window doubles; towards white the ratio's lower window grows fourfold.
constexpr float kShadowHue = 1.f;
constexpr float kHighlightRatio = 3.f;
// Chroma per lightness is taken with at least this lightness, so near black it does not explode.
constexpr float kRatioFloorL = 0.05f;
// Texels below this chroma are neutral for a colour filter, fully in from twice it.
constexpr float kMinChroma = 0.015f;
constexpr float kGreyChroma = SwapRecolor::kGreyChroma, kColourChroma = SwapRecolor::kColourChroma;

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

float Ratio(float C, float L) { return std::max(C, 1e-4f) / std::max(L, kRatioFloorL); }

// Beyond these a colour filter's distance is at least k^2 whatever the lightness (k windows out at
// the widest): the cosine of the hue difference below minCos, or the chroma per lightness outside
// [minRatio, maxRatio]. Tested first, they spare most texels the full sum.
struct Reach {
  float minCos, minRatio, maxRatio;
};
Reach ReachOf(float hueWindow, float ratioWindow, float ratio, float k) {
  k *= 1.001f;  // a margin for rounding
  const float chord = hueWindow * (1.f + kShadowHue) * k;
  const float low = ratioWindow * (1.f + kHighlightRatio) * k, high = ratioWindow * k;
  return {chord >= 2.f ? -2.f : 1.f - 0.5f * chord * chord - 1e-4f,
          low >= 2.f ? 0.f : ratio * (2.f - low) / (2.f + low) * 0.999f,
          high >= 2.f ? INFINITY : ratio * (2.f + high) / (2.f - high) * 1.001f};
}
Reach ReachOf(const SwapMatchFilter& f) {
  return ReachOf(f.hueWindow, f.ratioWindow, f.ratio, 1.f + kSoftBand);
}

}  // namespace

SwapMatchFilter MakeSwapMatchFilter(const Color& color, float spread) {
  SwapMatchFilter f;
  f.lab = ColorToOklab(color);
  const float C = std::sqrt(f.lab.a * f.lab.a + f.lab.b * f.lab.b);
  if (C > 0.f) f.ua = f.lab.a / C, f.ub = f.lab.b / C;
  f.ratio = Ratio(C, f.lab.L);
  f.colour = Smoothstep(kGreyChroma, kColourChroma, C);
  const float s = std::max(spread, 0.f) / InitialSpread;
  f.hueWindow = std::max(kHueWindow * s, 1e-4f);
  f.ratioWindow = std::max(kRatioWindow * s, 1e-4f);
  f.greyWindow = std::max(kGreyWindow * s, 1e-4f);
  if (f.colour >= 1.f) {
    const Reach cap = ReachOf(f.hueWindow, f.ratioWindow, f.ratio, std::sqrt(kSwapDistanceCap));
    f.capCos = cap.minCos, f.capRatioLow = cap.minRatio, f.capRatioHigh = cap.maxRatio;
  }
  return f;
}

namespace {
// What every filter's distance needs of a texel, worked out once.
struct Texel {
  float L, a, b, C, ratio, gate;
  explicit Texel(const Oklab& p)
      : L(p.L),
        a(p.a),
        b(p.b),
        C(std::sqrt(p.a * p.a + p.b * p.b)),
        ratio(Ratio(C, p.L)),
        gate(Smoothstep(kMinChroma, 2.f * kMinChroma, C)) {}
};

// The weight ramp ends at 1 + kSoftBand: beyond it no square root is needed to say 0.
constexpr float kRampEnd2 = (1.f + kSoftBand) * (1.f + kSoftBand) * 1.001f;

float Distance2(const Texel& p, const SwapMatchFilter& f) {
  if (f.colour >= 1.f &&
      (p.ratio < f.capRatioLow || p.ratio > f.capRatioHigh || p.a * f.ua + p.b * f.ub < f.capCos * p.C))
    return kSwapDistanceCap;
  float colour = 0.f;
  if (f.colour > 0.f) {
    // The hue by the chord between the two unit hues, 2 sin(dH / 2), and the chroma per lightness
    // by 2 (r - rf) / (r + rf): each about the angle and the log near the filter, and neither needs
    // an atan or a log.
    const float cosH = p.C > 1e-6f ? (p.a * f.ua + p.b * f.ub) / p.C : -1.f;
    const float dh = std::sqrt(std::max(0.f, 2.f - 2.f * cosH));
    const float shade = std::clamp((f.lab.L - p.L) / std::max(f.lab.L, 1e-3f), 0.f, 1.f);
    const float light = std::clamp((p.L - f.lab.L) / std::max(1.f - f.lab.L, 1e-3f), 0.f, 1.f);
    const float hw = f.hueWindow * (1.f + kShadowHue * shade);
    const float q = 2.f * (p.ratio - f.ratio) / (p.ratio + f.ratio);
    const float qw = f.ratioWindow * (q < 0.f ? 1.f + kHighlightRatio * light : 1.f);
    colour = (dh / hw) * (dh / hw) + (q / qw) * (q / qw);
  }
  float grey = 0.f;
  if (f.colour < 1.f) {
    const float dL = p.L - f.lab.L, da = p.a - f.lab.a, db = p.b - f.lab.b;
    grey = (dL * dL + da * da + db * db) / (f.greyWindow * f.greyWindow);
  }
  return std::min(grey + (colour - grey) * f.colour, kSwapDistanceCap);
}

float Weight(const Texel& p, const SwapMatchFilter& f, float d2) {
  if (d2 >= kRampEnd2) return 0.f;
  return MatchWeight(d2, 1.f) * (1.f + (p.gate - 1.f) * f.colour);
}
}  // namespace

float SwapMatchDistance2(const Oklab& p, const SwapMatchFilter& f) { return Distance2(Texel(p), f); }

float SwapMatchWeight(const Oklab& p, const SwapMatchFilter& f) {
  const Texel t(p);
  return Weight(t, f, Distance2(t, f));
}

SwapMatchPack::SwapMatchPack(std::span<const SwapMatchFilter> filters)
    : filters_(filters.begin(), filters.end()) {
  groups_.resize((filters_.size() + 3) / 4);
  for (std::size_t k = 0; k < filters_.size(); ++k) {
    const SwapMatchFilter& f = filters_[k];
    const Reach reach = ReachOf(f);
    Lanes& g = groups_[k / 4];
    const int l = int(k % 4);
    g.L[l] = f.lab.L, g.a[l] = f.lab.a, g.b[l] = f.lab.b, g.ua[l] = f.ua, g.ub[l] = f.ub, g.ratio[l] = f.ratio;
    g.colour[l] = f.colour, g.hueWindow[l] = f.hueWindow, g.ratioWindow[l] = f.ratioWindow;
    g.grey2[l] = f.greyWindow * f.greyWindow;
    g.shadeDiv[l] = std::max(f.lab.L, 1e-3f), g.lightDiv[l] = std::max(1.f - f.lab.L, 1e-3f);
    g.capCos[l] = f.capCos, g.capLow[l] = f.capRatioLow, g.capHigh[l] = f.capRatioHigh;
    g.reachCos[l] = reach.minCos, g.reachLow[l] = reach.minRatio, g.reachHigh[l] = reach.maxRatio;
  }
  // Lanes past the last filter: a grey filter far out, read and never stored.
  for (std::size_t k = filters_.size(); k < groups_.size() * 4; ++k) {
    Lanes& g = groups_[k / 4];
    const int l = int(k % 4);
    g.L[l] = g.a[l] = g.b[l] = g.ua[l] = g.ub[l] = g.colour[l] = 0.f;
    g.ratio[l] = g.hueWindow[l] = g.ratioWindow[l] = g.grey2[l] = g.shadeDiv[l] = g.lightDiv[l] = 1.f;
    g.capCos[l] = g.reachCos[l] = -2.f, g.capLow[l] = g.reachLow[l] = 0.f;
    g.capHigh[l] = g.reachHigh[l] = INFINITY;
  }
}

void SwapMatchPack::Distances(const Oklab& lab, float* d2, bool weighed) const {
  const Texel p(lab);
  const F4 zero{}, one = zero + 1.f, cap = zero + kSwapDistanceCap;
  // std::clamp(x, 0, 1) and std::max(0, x), NaN and all.
  auto clamp01 = [&](F4 x) { return x < zero ? zero : (one < x ? one : x); };
  const bool hasChroma = p.C > 1e-6f;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const Lanes& f = groups_[g];
    const F4 dot = p.a * f.ua + p.b * f.ub;
    const I4 isColour = f.colour >= 1.f;
    I4 capped = isColour & ((p.ratio < f.capLow) | (p.ratio > f.capHigh) | (dot < f.capCos * p.C));
    if (weighed)
      capped |= isColour & ((zero + p.C < kMinChroma) | (p.ratio < f.reachLow) | (p.ratio > f.reachHigh) |
                            (dot < f.reachCos * p.C));
    F4 out = cap;
    if (!(capped[0] & capped[1] & capped[2] & capped[3])) {
      // Distance2's sum, lane by lane.
      const F4 cosH = hasChroma ? dot / p.C : zero - 1.f;
      F4 chord = 2.f - 2.f * cosH;
      chord = zero < chord ? chord : zero;
      F4 dh;
      for (int l = 0; l < 4; ++l) dh[l] = std::sqrt(chord[l]);
      const F4 shade = clamp01((f.L - p.L) / f.shadeDiv);
      const F4 light = clamp01((p.L - f.L) / f.lightDiv);
      const F4 hw = f.hueWindow * (1.f + kShadowHue * shade);
      const F4 q = 2.f * (p.ratio - f.ratio) / (p.ratio + f.ratio);
      const F4 qw = f.ratioWindow * (q < zero ? 1.f + kHighlightRatio * light : one);
      const F4 th = dh / hw, tq = q / qw;
      const F4 colour = f.colour > zero ? th * th + tq * tq : zero;
      const F4 dL = p.L - f.L, da = p.a - f.a, db = p.b - f.b;
      const F4 grey = f.colour < one ? (dL * dL + da * da + db * db) / f.grey2 : zero;
      const F4 sum = grey + (colour - grey) * f.colour;
      out = cap < sum ? cap : sum;
      out = capped ? cap : out;
    }
    std::memcpy(d2 + g * 4, &out, sizeof out);
  }
}

float SwapFilterShares(const Oklab& p, std::span<const SwapMatchFilter> filters, float* shares) {
  return SwapFilterShares(p, SwapMatchPack(filters), shares);
}

float SwapFilterShares(const Oklab& p, const SwapMatchPack& filters, float* shares) {
  const std::size_t n = filters.Size();
  if (n == 0) return 0.f;
  const Texel t(p);
  std::array<float, MAX_COLORS + 3> d2{};
  filters.Distances(p, d2.data());
  float best = 0.f, least = kSwapDistanceCap;
  for (std::size_t k = 0; k < n; ++k) least = std::min(least, d2[k]);
  // Every filter at the cap has the same share: one exp for all of them.
  const float capped = std::exp(-kSwapShareSharpness * (kSwapDistanceCap - least));
  float sum = 0.f;
  for (std::size_t k = 0; k < n; ++k) {
    if (d2[k] >= kSwapDistanceCap) {
      shares[k] = capped;
    } else {
      if (d2[k] < kRampEnd2) best = std::max(best, Weight(t, filters[k], d2[k]));
      shares[k] = std::exp(-kSwapShareSharpness * (d2[k] - least));
    }
    sum += shares[k];
  }
  const float inv = 1.f / sum;
  for (std::size_t k = 0; k < n; ++k) shares[k] *= inv;
  return best;
}

MatchMask SwapSoftMatchMask(std::span<const Color32> pixels, int width, int height,
                            std::span<const Filter> filters, int threads) {
  MatchMask mask;
  mask.width = width, mask.height = height;
  const std::size_t n =
      static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  mask.weight.assign(n, 0);
  mask.strong.assign(n, 0);
  if (n == 0 || pixels.size() < n) return mask;
  std::vector<SwapMatchFilter> match;
  for (const Filter& f : filters) {
    if (match.size() == static_cast<std::size_t>(MAX_COLORS)) break;
    match.push_back(MakeSwapMatchFilter(f.color, f.spread));
  }
  const SwapMatchPack pack(match);
  std::array<float, 256> linear{};
  for (int i = 0; i < 256; ++i) linear[std::size_t(i)] = SrgbToLinear(Color::FromByte(std::uint8_t(i)));
  const float strong2 = kStrongMatch * kStrongMatch;
  ParallelRows(
      height,
      [&](int y0, int y1) {
        for (std::size_t i = std::size_t(y0) * std::size_t(width); i < std::size_t(y1) * std::size_t(width);
             ++i) {
          const Color32 c = pixels[i];
          const Oklab lab = LinearSrgbToOklab(linear[c.r], linear[c.g], linear[c.b]);
          // Outside a filter's widest reach or neutral: its weight is 0 without the full sum.
          std::array<float, MAX_COLORS + 3> d2s;
          pack.Distances(lab, d2s.data(), true);
          const Texel p(lab);
          float best = 0.f;
          bool strong = false;
          for (std::size_t k = 0; k < match.size(); ++k) {
            const float d2 = d2s[k];
            if (d2 >= kRampEnd2) continue;  // weight 0, not strong
            const SwapMatchFilter& f = match[k];
            best = std::max(best, Weight(p, f, d2));
            strong = strong || (d2 <= strong2 && 1.f + (p.gate - 1.f) * f.colour >= 1.f);
          }
          mask.weight[i] = static_cast<std::uint8_t>(std::lround(best * 255.f));
          mask.strong[i] = strong ? 1 : 0;
        }
      },
      64, mask_stages::Threads(threads));
  return mask;
}

MatchMask SwapCleanMatchMask(std::span<const Color32> pixels, int width, int height,
                             std::span<const Filter> filters, int threads) {
  MatchMask mask = SwapSoftMatchMask(pixels, width, height, filters, threads);
  CleanMask(mask.weight, mask.strong, pixels, width, height, threads);
  return mask;
}

int PaintGridCell(int width, int height) { return std::max(2, (std::max(width, height) + 159) / 160); }

PaintGrid MakePaintGrid(std::span<const Color32> pixels, int width, int height,
                        std::span<const std::uint8_t> weight) {
  PaintGrid g;
  const std::size_t n =
      static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  if (n == 0 || pixels.size() < n || weight.size() < n) return g;
  g.cell = PaintGridCell(width, height);
  g.cols = (width + g.cell - 1) / g.cell, g.rows = (height + g.cell - 1) / g.cell;
  const std::size_t cells = std::size_t(g.cols) * std::size_t(g.rows);
  std::vector<std::uint32_t> sum(cells * 4, 0);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = std::size_t(y / g.cell) * std::size_t(g.cols);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
      if (weight[i] < 250) continue;
      std::uint32_t* s = &sum[(row + std::size_t(x / g.cell)) * 4];
      s[0] += pixels[i].r, s[1] += pixels[i].g, s[2] += pixels[i].b, s[3] += 1;
    }
  }
  g.cells.assign(cells, Color32{0, 0, 0, 0});
  for (std::size_t c = 0; c < cells; ++c) {
    const std::uint32_t k = sum[c * 4 + 3];
    if (k == 0) continue;
    auto mean = [&](int ch) { return std::uint8_t((sum[c * 4 + std::size_t(ch)] + k / 2) / k); };
    g.cells[c] = {mean(0), mean(1), mean(2), 255};
  }
  // A rim pixel's cell may hold no fully matched pixel: two rounds from the neighbours reach it.
  for (int round = 0; round < 2; ++round) {
    const std::vector<Color32> was = g.cells;
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.cols; ++i) {
        Color32& out = g.cells[std::size_t(j) * std::size_t(g.cols) + std::size_t(i)];
        if (out.a) continue;
        std::uint32_t r = 0, gg = 0, b = 0, k = 0;
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) {
            const int ii = i + di, jj = j + dj;
            if (ii < 0 || jj < 0 || ii >= g.cols || jj >= g.rows) continue;
            const Color32 c = was[std::size_t(jj) * std::size_t(g.cols) + std::size_t(ii)];
            if (!c.a) continue;
            r += c.r, gg += c.g, b += c.b, ++k;
          }
        if (k)
          out = {std::uint8_t((r + k / 2) / k), std::uint8_t((gg + k / 2) / k), std::uint8_t((b + k / 2) / k),
                 255};
      }
  }
  return g;
}

Color PaintAt(const PaintGrid& g, int x, int y) {
  if (g.Empty()) return {0, 0, 0, 0};
  const float u = (float(x) + 0.5f) / float(g.cell) - 0.5f, v = (float(y) + 0.5f) / float(g.cell) - 0.5f;
  const float fu = std::floor(u), fv = std::floor(v);
  const float au = u - fu, av = v - fv;
  const int i0 = int(fu), j0 = int(fv);
  auto at = [&](int i, int j) {
    i = std::clamp(i, 0, g.cols - 1), j = std::clamp(j, 0, g.rows - 1);
    return Color::From32(g.cells[std::size_t(j) * std::size_t(g.cols) + std::size_t(i)]);
  };
  // Premultiplied by alpha, as the shader mixes the four texels.
  auto pre = [](Color c) { return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  const Color bottom = mix(pre(at(i0, j0)), pre(at(i0 + 1, j0)), au);
  const Color top = mix(pre(at(i0, j0 + 1)), pre(at(i0 + 1, j0 + 1)), au);
  const Color c = mix(bottom, top, av);
  if (c.a <= 0.f) return {0, 0, 0, 0};
  return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

}  // namespace halvane
