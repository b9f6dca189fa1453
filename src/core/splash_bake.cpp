#include "core/splash_bake.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/hsv.h"
#include "core/parallel_rows.h"

namespace halvane {

SplashBake::SplashBake(const ColorPackList& filters) : bins_(kBins, 0u) {
  for (const ColorPackPtr& f : filters) {
    if (!f || filters_.size() >= static_cast<std::size_t>(MAX_COLORS)) continue;
    const std::uint32_t bit = 1u << filters_.size();
    filters_.push_back({f->hue, f->saturation, f->value, f->spread * f->spread});
    // A pixel can match only within spread / 5 of the filter's hue. One bin of margin on each side
    // keeps the table a superset of the exact rule whatever the rounding.
    const float reach = std::fabs(f->spread) / 5.f;
    const int lo = std::max(0, static_cast<int>(std::floor((f->hue - reach) * kBins)) - 1);
    const int hi = std::min(kBins - 1, static_cast<int>(std::floor((f->hue + reach) * kBins)) + 1);
    for (int b = lo; b <= hi; ++b) bins_[b] |= bit;
  }
}

bool SplashBake::Matches(Color32 c) const {
  const Hsv p = RgbToHsv(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b));
  std::uint32_t candidates = bins_[std::min(kBins - 1, static_cast<int>(p.h * kBins))];
  // Lowest bit first: the filters in list order; the first match ends the test.
  while (candidates) {
    const Filter& f = filters_[std::countr_zero(candidates)];
    candidates &= candidates - 1;
    const float dh = 5.f * (p.h - f.h), ds = p.s - f.s, dv = p.v - f.v;
    if (dh * dh + ds * ds + dv * dv <= f.spread2) return true;
  }
  return false;
}

void SplashBake::Rows(std::span<Color32> pixels, int width, int firstRow, int endRow) const {
  Color32* p = pixels.data() + static_cast<std::size_t>(firstRow) * width;
  Color32* const end = pixels.data() + static_cast<std::size_t>(endRow) * width;
  if (filters_.empty()) {
    for (; p != end; ++p)
      if (p->a == 0) p->a = 255;
    return;
  }
  for (; p != end; ++p) {
    if (Matches(*p)) p->a = 0;
    else if (p->a == 0) p->a = 255;
  }
}

void SplashBake::Run(std::span<Color32> pixels, int width, int height, int threads) const {
  ParallelRows(height, [&](int a, int b) { Rows(pixels, width, a, b); }, 64, threads);
}

}  // namespace halvane
