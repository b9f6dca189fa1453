#include "core/match_table.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/match_rule.h"

namespace halvane {

namespace {

// The bins [lo, hi] that the interval [centre - reach, centre + reach] touches, one more each side.
void BinRange(float centre, float reach, int n, int* lo, int* hi) {
  *lo = static_cast<int>(std::floor((centre - reach) * static_cast<float>(n))) - 1;
  *hi = static_cast<int>(std::floor((centre + reach) * static_cast<float>(n))) + 1;
}

}  // namespace

MatchTable::MatchTable(std::span<const Hsv> filters, std::span<const float> spreads)
    : hue_(kHueBins, 0u), sv_(kSvBins * kSvBins, 0u) {
  const std::size_t n = std::min({filters.size(), spreads.size(), static_cast<std::size_t>(MAX_COLORS)});
  for (std::size_t k = 0; k < n; ++k) {
    const Hsv& f = filters[k];
    const float spread = std::fabs(spreads[k]);
    const std::uint32_t bit = 1u << k;
    filters_.push_back({f, spreads[k] * spreads[k]});
    if (!std::isfinite(spread)) continue;  // matches nothing: (anything) <= NaN is false

    // Hue: within spread / 5 round the circle. A window as wide as the circle covers every bin.
    int lo, hi;
    BinRange(f.h, spread / 5.f, kHueBins, &lo, &hi);
    if (hi - lo + 1 >= kHueBins) lo = 0, hi = kHueBins - 1;
    for (int b = lo; b <= hi; ++b) hue_[static_cast<std::size_t>((b % kHueBins + kHueBins) % kHueBins)] |= bit;

    // Saturation and value: each within spread, on a 0..1 axis that does not wrap.
    int sLo, sHi, vLo, vHi;
    BinRange(f.s, spread, kSvBins, &sLo, &sHi);
    BinRange(f.v, spread, kSvBins, &vLo, &vHi);
    sLo = std::max(sLo, 0), vLo = std::max(vLo, 0);
    sHi = std::min(sHi, kSvBins - 1), vHi = std::min(vHi, kSvBins - 1);
    for (int s = sLo; s <= sHi; ++s)
      for (int v = vLo; v <= vHi; ++v) sv_[static_cast<std::size_t>(s * kSvBins + v)] |= bit;
  }
}

namespace {
std::vector<Hsv> HsvOf(std::span<const Filter> filters) {
  std::vector<Hsv> hsv;
  for (const Filter& f : filters) hsv.push_back(f.Hsb());
  return hsv;
}
std::vector<float> SpreadsOf(std::span<const Filter> filters) {
  std::vector<float> spreads;
  for (const Filter& f : filters) spreads.push_back(f.spread);
  return spreads;
}
}  // namespace

MatchTable::MatchTable(std::span<const halvane::Filter> filters) : MatchTable(HsvOf(filters), SpreadsOf(filters)) {}

int MatchTable::FirstMatch(const Hsv& p) const {
  std::uint32_t candidates = Candidates(p);
  // Lowest bit first: the filters in list order.
  while (candidates) {
    const int k = std::countr_zero(candidates);
    candidates &= candidates - 1;
    const Filter& f = filters_[static_cast<std::size_t>(k)];
    if (MatchDistance2(p, f.hsv) <= f.spread2) return k;
  }
  return -1;
}

}  // namespace halvane
