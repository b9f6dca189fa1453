#include "core/splash_bake.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/hsv.h"
#include "core/hsv4.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

// Rows takes pixels four at a time (hsv4.h), three groups a step, so every pixel gets exactly the
// answer MatchRule gives it; the tables only decide which filters are worth testing.
constexpr int kGroups = 3;
constexpr int kStep = 4 * kGroups;

// Matched: alpha 0. Otherwise alpha 0 becomes 255 and any other stays.
I4 BakeAlpha(I4 packed, I4 hit) {
  constexpr std::int32_t kAlpha = static_cast<std::int32_t>(0xFF000000u);
  const I4 noAlpha = (packed & kAlpha) == 0;
  return hit ? (packed & 0x00FFFFFF) : (packed | (noAlpha & kAlpha));
}

// A filter with each value in every lane.
struct LaneFilter {
  F4 h, s, v, spread2;
};

// MatchDistance2 (match_rule.h) <= spread^2, four pixels against one filter.
I4 Matches4(const Hsv4& p, const LaneFilter& f) { return MatchDistance2x4(p, f.h, f.s, f.v) <= f.spread2; }

}  // namespace

SplashBake::SplashBake(std::span<const Filter> filters) : table_(filters) {
  // A pixel matches only with |V - value| within the spread (dV^2 alone is at most spread^2); the
  // margin covers the rounding of the squares.
  std::vector<Interval> all;
  for (int k = 0; k < table_.Size(); ++k) {
    const MatchTable::Filter& f = table_.At(k);
    const float reach = std::sqrt(f.spread2) * 1.001f + 1e-5f;
    if (!(reach >= 0.f)) continue;  // NaN matches nothing
    all.push_back({f.hsv.v - reach, f.hsv.v + reach});
  }
  std::sort(all.begin(), all.end(), [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
  for (const Interval& i : all) {
    if (!values_.empty() && i.lo <= values_.back().hi) values_.back().hi = std::max(values_.back().hi, i.hi);
    else values_.push_back(i);
  }
  if (values_.size() > 4) values_.clear();
}

bool SplashBake::Matches(Color32 c) const {
  return table_.FirstMatch(RgbToHsv(Color::FromByte(c.r), Color::FromByte(c.g), Color::FromByte(c.b))) >= 0;
}

void SplashBake::Rows(std::span<Color32> pixels, int width, int firstRow, int endRow) const {
  Color32* p = pixels.data() + static_cast<std::size_t>(firstRow) * width;
  Color32* const end = pixels.data() + static_cast<std::size_t>(endRow) * width;
  if (table_.Empty()) {
    for (; p != end; ++p)
      if (p->a == 0) p->a = 255;
    return;
  }
  if constexpr (std::endian::native == std::endian::little) {
    LaneFilter lanes[MAX_COLORS];
    for (int k = 0; k < table_.Size(); ++k) {
      const MatchTable::Filter& f = table_.At(k);
      lanes[k] = {F4{} + f.hsv.h, F4{} + f.hsv.s, F4{} + f.hsv.v, F4{} + f.spread2};
    }
    const bool byValue = !values_.empty();
    for (; end - p >= kStep; p += kStep) {
      I4 packed[kGroups];
      for (int g = 0; g < kGroups; ++g) std::memcpy(&packed[g], p + 4 * g, sizeof(I4));
      if (byValue) {
        // The value is the largest channel: no division. Twelve pixels outside every filter's
        // reach in value match nothing.
        I4 near{};
        for (int g = 0; g < kGroups; ++g) {
          const I4 r = packed[g] & 0xFF, gr = (packed[g] >> 8) & 0xFF, b = (packed[g] >> 16) & 0xFF;
          I4 m = r > gr ? r : gr;
          m = m > b ? m : b;
          const F4 v = __builtin_convertvector(m, F4) * (1.0f / 255.0f);
          for (const Interval& i : values_) near |= (v >= i.lo) & (v <= i.hi);
        }
        if (!(near[0] | near[1] | near[2] | near[3])) {
          for (int g = 0; g < kGroups; ++g) {
            const I4 baked = BakeAlpha(packed[g], I4{});
            std::memcpy(static_cast<void*>(p + 4 * g), &baked, sizeof(I4));
          }
          continue;
        }
      }
      Hsv4 hsv[kGroups];
      std::uint32_t candidates[kGroups];
      for (int g = 0; g < kGroups; ++g) {
        hsv[g] = RgbToHsv4(packed[g]);
        std::uint32_t lanes[4];
        candidates[g] = table_.Candidates(hsv[g], lanes);
      }
      for (int g = 0; g < kGroups; ++g) {
        I4 hit{};
        for (std::uint32_t c = candidates[g]; c; c &= c - 1) hit |= Matches4(hsv[g], lanes[std::countr_zero(c)]);
        const I4 baked = BakeAlpha(packed[g], hit);
        std::memcpy(static_cast<void*>(p + 4 * g), &baked, sizeof(I4));
      }
    }
  }
  // The end of the rows, and every pixel on a big-endian machine, one at a time.
  for (; p != end; ++p) {
    if (Matches(*p)) p->a = 0;
    else if (p->a == 0) p->a = 255;
  }
}

void SplashBake::Run(std::span<Color32> pixels, int width, int height, int threads) const {
  ParallelRows(height, [&](int a, int b) { Rows(pixels, width, a, b); }, 64, threads);
}

}  // namespace halvane
