#include "core/splash_bake.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/hsv.h"
#include "core/parallel_rows.h"

namespace halvane {

namespace {

// Rows takes pixels four at a time in the compiler's portable vectors (SSE on a desktop, NEON on a
// phone), three groups a step so that each filter is loaded once for twelve pixels. The arithmetic
// is RgbToHsv's and Matches' own, operation for operation and in the same order, so every pixel
// gets exactly the answer Matches gives it.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
constexpr int kGroups = 3;
constexpr int kStep = 4 * kGroups;

struct Hsv4 {
  F4 h, s, v;
};

// Four Color32 read as 32-bit words, r in the low byte (a little-endian machine).
Hsv4 RgbToHsv4(I4 packed) {
  constexpr float kByte = 1.0f / 255.0f;  // Color::FromByte
  const F4 r = __builtin_convertvector(packed & 0xFF, F4) * kByte;
  const F4 g = __builtin_convertvector((packed >> 8) & 0xFF, F4) * kByte;
  const F4 b = __builtin_convertvector((packed >> 16) & 0xFF, F4) * kByte;
  const I4 blue = (b > g) & (b > r);
  const I4 green = ~blue & (g > r);
  const F4 offset = blue ? F4{} + 4.f : green ? F4{} + 2.f : F4{};
  const F4 c1 = blue ? r : green ? b : g;
  const F4 c2 = blue ? g : green ? r : b;
  const F4 v = blue ? b : green ? g : r;
  const F4 d = v - (c1 < c2 ? c1 : c2);
  // Greys, black among them, have hue and saturation 0: their lanes divide by zero, then are replaced.
  const I4 grey = d == 0.f;
  F4 h = (offset + (c1 - c2) / d) / 6.f;
  h = h < 0.f ? h + 1.f : h;
  return {grey ? F4{} : h, grey ? F4{} : d / v, v};
}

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

}  // namespace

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
  if constexpr (std::endian::native == std::endian::little) {
    LaneFilter lanes[MAX_COLORS];
    // Each filter's reach in saturation and value, a little wider than exact, so a group of pixels
    // wholly outside it can be passed over without testing a lane; rounding cannot make it reject
    // a pixel that matches.
    struct Reach {
      float sLo, sHi, vLo, vHi;
    } reach[MAX_COLORS];
    for (std::size_t k = 0; k < filters_.size(); ++k) {
      const Filter& f = filters_[k];
      lanes[k] = {F4{} + f.h, F4{} + f.s, F4{} + f.v, F4{} + f.spread2};
      const float r = std::sqrt(f.spread2) + 1e-5f;
      reach[k] = {f.s - r, f.s + r, f.v - r, f.v + r};
    }
    for (; end - p >= kStep; p += kStep) {
      I4 packed[kGroups], hit[kGroups];
      Hsv4 hsv[kGroups];
      std::uint32_t candidates = 0;  // the twelve pixels' bins together
      for (int g = 0; g < kGroups; ++g) {
        std::memcpy(&packed[g], p + 4 * g, sizeof(I4));
        hsv[g] = RgbToHsv4(packed[g]);
        hit[g] = I4{};
        for (int i = 0; i < 4; ++i)
          candidates |= bins_[std::min(kBins - 1, static_cast<int>(hsv[g].h[i] * kBins))];
      }
      // The twelve pixels' range of saturation and value.
      F4 sMin = hsv[0].s, sMax = hsv[0].s, vMin = hsv[0].v, vMax = hsv[0].v;
      for (int g = 1; g < kGroups; ++g) {
        sMin = hsv[g].s < sMin ? hsv[g].s : sMin;
        sMax = hsv[g].s > sMax ? hsv[g].s : sMax;
        vMin = hsv[g].v < vMin ? hsv[g].v : vMin;
        vMax = hsv[g].v > vMax ? hsv[g].v : vMax;
      }
      const float s0 = std::min(std::min(sMin[0], sMin[1]), std::min(sMin[2], sMin[3]));
      const float s1 = std::max(std::max(sMax[0], sMax[1]), std::max(sMax[2], sMax[3]));
      const float v0 = std::min(std::min(vMin[0], vMin[1]), std::min(vMin[2], vMin[3]));
      const float v1 = std::max(std::max(vMax[0], vMax[1]), std::max(vMax[2], vMax[3]));
      while (candidates) {
        const int k = std::countr_zero(candidates);
        candidates &= candidates - 1;
        const Reach& rk = reach[k];
        if (s0 > rk.sHi || s1 < rk.sLo || v0 > rk.vHi || v1 < rk.vLo) continue;
        const LaneFilter& f = lanes[k];
        for (int g = 0; g < kGroups; ++g) {
          const F4 dh = 5.f * (hsv[g].h - f.h), ds = hsv[g].s - f.s, dv = hsv[g].v - f.v;
          hit[g] |= dh * dh + ds * ds + dv * dv <= f.spread2;
        }
      }
      for (int g = 0; g < kGroups; ++g) {
        const I4 baked = BakeAlpha(packed[g], hit[g]);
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
