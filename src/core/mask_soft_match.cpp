// The soft match: how much each pixel matches the filters, before any clean-up.

#include "core/mask_cleanup_stages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/hsv.h"
#include "core/hsv4.h"
#include "core/mask_cleanup.h"
#include "core/match_rule.h"
#include "core/match_table.h"
#include "core/parallel_rows.h"
#include "core/splash_bake.h"

namespace halvane {

using mask_stages::Threads;

namespace {

// A filter's MatchWeight and StrongMatch by the squared distance, with the squared distances below
// which the weight is exactly 1 and from which it is exactly 0, so that most pixels need no square
// root. sqrt is monotonic and correctly rounded: where sqrt(d2) is at most the ramp's start, the
// ramp's t is 0 or -0 and the weight 1; where it is at least its end, t is held at 1 and the weight
// 0. The bounds are found once a filter, a float step at a time from the squares.
struct SoftFilter {
  float spread, full, none, strong2;

  explicit SoftFilter(float s) : spread(s) {
    const float k = kStrongMatch * s;  // as StrongMatch computes it
    strong2 = k * k;
    if (!(s > 0.f)) {  // the plain rule: 1 up to spread^2, 0 past it (NaN: neither, MatchWeight's 0)
      full = s * s;
      none = std::nextafter(full, INFINITY);
      return;
    }
    const float lo = s * (1.f - kSoftBand), hi = s * (1.f + kSoftBand);
    full = lo * lo, none = hi * hi;
    while (full > 0.f && std::sqrt(full) > lo) full = std::nextafter(full, 0.f);
    while (std::sqrt(std::nextafter(full, INFINITY)) <= lo) full = std::nextafter(full, INFINITY);
    while (std::sqrt(none) < hi) none = std::nextafter(none, INFINITY);
    while (none > 0.f && std::sqrt(std::nextafter(none, 0.f)) >= hi) none = std::nextafter(none, 0.f);
  }
  float Weight(float d2) const { return d2 <= full ? 1.f : d2 >= none ? 0.f : MatchWeight(d2, spread); }
};

// std::nearbyint(v) for 0 <= v <= 255 without a call into the maths library: adding 2^23 leaves no
// fraction, rounded as nearbyint rounds (to the nearest, half to even); without -ffast-math the
// compiler keeps the sum and the difference apart. For one value or four.
template <typename V>
V Rounded(V v) {
  constexpr float kShift = 8388608.f;
  return (v + kShift) - kShift;
}

}  // namespace

MatchMask SoftMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                        int threads) {
  MatchMask mask;
  mask.width = width, mask.height = height;
  const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  mask.weight.assign(n, 0);
  mask.strong.assign(n, 0);
  if (n == 0 || pixels.size() < n) return mask;
  std::vector<Hsv> hsv;
  std::vector<float> reach;
  std::vector<SoftFilter> soft;
  for (const Filter& f : filters) {
    if (hsv.size() == static_cast<std::size_t>(MAX_COLORS)) continue;
    hsv.push_back(f.Hsb());
    // The table only says which filters can reach a pixel: the ramp reaches past the spread.
    reach.push_back(f.spread > 0.f ? f.spread * (1.f + kSoftBand) * 1.001f : f.spread);
    soft.emplace_back(f.spread);
  }
  const MatchTable table(hsv, reach);
  // One pixel: the largest weight of its candidate filters, and whether one matches it strongly.
  auto one = [&](std::size_t i) {
    const Color32 c = pixels[i];
    const Hsv p = RgbToHsv(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b));
    float best = 0.f;
    bool strong = false;
    for (std::uint32_t k = table.Candidates(p); k; k &= k - 1) {
      const std::size_t f = static_cast<std::size_t>(std::countr_zero(k));
      const float d2 = MatchDistance2(p, hsv[f]);
      best = std::max(best, soft[f].Weight(d2));
      strong = strong || d2 <= soft[f].strong2;
    }
    mask.weight[i] = static_cast<std::uint8_t>(Rounded(best * 255.f));
    mask.strong[i] = strong ? 1 : 0;
  };
  ParallelRows(
      height,
      [&](int y0, int y1) {
        std::size_t i = static_cast<std::size_t>(y0) * width;
        const std::size_t end = static_cast<std::size_t>(y1) * width;
        // Four pixels at a time (hsv4.h), each filter tried on the lanes whose candidate it is; only
        // lanes on a ramp take MatchWeight's square root, one at a time.
        if constexpr (std::endian::native == std::endian::little)
          for (; i + 4 <= end; i += 4) {
            I4 packed;
            std::memcpy(&packed, pixels.data() + i, sizeof(I4));
            const Hsv4 p = RgbToHsv4(packed);
            std::uint32_t lane[4];
            const std::uint32_t any = table.Candidates(p, lane);
            F4 best{};
            I4 strong{};
            for (std::uint32_t k = any; k; k &= k - 1) {
              const int f = std::countr_zero(k);
              const std::size_t fi = static_cast<std::size_t>(f);
              const I4 on = {-static_cast<std::int32_t>((lane[0] >> f) & 1), -static_cast<std::int32_t>((lane[1] >> f) & 1),
                             -static_cast<std::int32_t>((lane[2] >> f) & 1), -static_cast<std::int32_t>((lane[3] >> f) & 1)};
              const F4 d2 = MatchDistance2x4(p, F4{} + hsv[fi].h, F4{} + hsv[fi].s, F4{} + hsv[fi].v);
              const SoftFilter& sf = soft[fi];
              F4 w = d2 <= sf.full ? F4{} + 1.f : F4{};
              const I4 ramp = on & (d2 > sf.full) & (d2 < sf.none);
              for (int l = 0; l < 4; ++l)
                if (ramp[l]) w[l] = MatchWeight(d2[l], sf.spread);
              w = on ? w : F4{};
              best = best < w ? w : best;  // std::max(best, w)
              strong |= on & (d2 <= sf.strong2);
            }
            const I4 bytes = __builtin_convertvector(Rounded(best * 255.f), I4);
            for (int l = 0; l < 4; ++l) {
              mask.weight[i + static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(bytes[l]);
              mask.strong[i + static_cast<std::size_t>(l)] = strong[l] ? 1 : 0;
            }
          }
        for (; i < end; ++i) one(i);
      },
      64, Threads(threads));
  return mask;
}

std::vector<std::uint8_t> PlainMatchMask(std::span<const Color32> pixels, int width, int height,
                                         std::span<const Filter> filters, int threads) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
  std::vector<std::uint8_t> out(n, 0);
  if (n == 0 || pixels.size() < n) return out;
  const SplashBake bake(filters);
  ParallelRows(
      height,
      [&](int y0, int y1) {
        for (std::size_t i = static_cast<std::size_t>(y0) * width; i < static_cast<std::size_t>(y1) * width; ++i)
          out[i] = bake.Matches(pixels[i]) ? 255 : 0;
      },
      64, Threads(threads));
  return out;
}

}  // namespace halvane
