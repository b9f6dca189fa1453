#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/color.h"
#include "core/filter.h"
#include "core/hsv4.h"
#include "core/mask_cleanup.h"
#include "core/oklab.h"

namespace halvane {

// The swap's match, which follows a painted surface through its shading rather than a value band:
// in OKLCh a paint keeps its hue and its chroma per lightness from light into shadow, so a texel
// matches a filter by the hue difference and by the chroma-per-lightness ratio (measures that are
// about the angle and the log near the filter), each against a window that the spread scales.
// Shadows take bluer ambient light, so the hue window widens as the lightness falls below the
// filter colour's; highlights mix white into the paint, so the ratio's window widens below as the
// lightness rises. Texels of next to no chroma stay out (the
// pale inside of a red cup is not red). A filter colour with next to no chroma is matched by its
// OKLab distance instead. shaders/swap_match.glsl is the GPU twin.
struct SwapMatchFilter {
  Oklab lab;
  float ua = 1.f, ub = 0.f;  // the filter's unit hue in (a, b)
  float ratio = 0.f;         // its chroma per lightness
  float colour = 0.f;        // 1: matched by hue and ratio; 0: by OKLab distance; a blend between
  float hueWindow = 0.f, ratioWindow = 0.f, greyWindow = 0.f;
  // Past these a colour filter's distance is surely at its cap (cosine of the hue difference,
  // chroma per lightness): the full distance need not be worked out.
  float capCos = -2.f, capRatioLow = 0.f, capRatioHigh = INFINITY;
};
SwapMatchFilter MakeSwapMatchFilter(const Color& color, float spread);

// The squared distance of a texel from a filter, in units of its windows: 1 on the boundary; held
// to kSwapDistanceCap, three windows out, where a filter's share is gone whenever another matches.
inline constexpr float kSwapDistanceCap = 9.f;
float SwapMatchDistance2(const Oklab& p, const SwapMatchFilter& f);
// The soft weight: MatchWeight's ramp about distance 1, times the neutral gate.
float SwapMatchWeight(const Oklab& p, const SwapMatchFilter& f);

// Which filters recolour a texel and with what share, the one place that decides it: every filter
// by exp(-k (d2 - d2min)), so where two filters meet the shares cross smoothly and no texel flips
// to another filter than its neighbour's. `shares` gets one entry a filter, summing to 1; the
// answer is the largest SwapMatchWeight, the texel's own soft weight.
inline constexpr float kSwapShareSharpness = 1.5f;
float SwapFilterShares(const Oklab& p, std::span<const SwapMatchFilter> filters, float* shares);

// The filters a lane each, four to a group, made once for a picture: a texel's distance to four of
// them is worked out at once, with SwapMatchDistance2's arithmetic lane by lane (the same answer).
class SwapMatchPack {
 public:
  SwapMatchPack() = default;
  explicit SwapMatchPack(std::span<const SwapMatchFilter> filters);
  std::size_t Size() const { return filters_.size(); }
  bool Empty() const { return filters_.empty(); }
  const SwapMatchFilter& operator[](std::size_t k) const { return filters_[k]; }

  struct Lanes {
    F4 L, a, b, ua, ub, ratio, colour, hueWindow, ratioWindow, grey2, shadeDiv, lightDiv;
    F4 capCos, capLow, capHigh;        // the distance surely at its cap
    F4 reachCos, reachLow, reachHigh;  // the soft weight surely 0
  };
  // Each filter's squared distance into d2 (room for Size() rounded up to 4). With `weighed`, a
  // colour filter whose soft weight is surely 0 gets the cap without the sum.
  void Distances(const Oklab& p, float* d2, bool weighed = false) const;

 private:
  std::vector<SwapMatchFilter> filters_;
  std::vector<Lanes> groups_;
};
float SwapFilterShares(const Oklab& p, const SwapMatchPack& filters, float* shares);

// The soft mask of the swap's match (the largest weight, rounded to a byte; strong within half the
// windows) and the same cleaned (CleanMask): what the swap studio and its reference draw by.
MatchMask SwapSoftMatchMask(std::span<const Color32> pixels, int width, int height,
                            std::span<const Filter> filters, int threads = 0);
MatchMask SwapCleanMatchMask(std::span<const Color32> pixels, int width, int height,
                             std::span<const Filter> filters, int threads = 0);

// The local paint colour on a coarse grid: each cell the mean of its fully matched pixels (mask
// weight 250 or more), cells without one filled from their neighbours twice over; alpha 255 where
// there is an estimate, else 0. It lets a texel that mixes the paint with what lies beside it
// change only the paint's share. Cell (i, j) at index j * cols + i, row 0 at the bottom, as Image's.
struct PaintGrid {
  int cols = 0, rows = 0, cell = 0;
  std::vector<Color32> cells;
  bool Empty() const { return cells.empty(); }
  friend bool operator==(const PaintGrid&, const PaintGrid&) = default;
};
int PaintGridCell(int width, int height);
PaintGrid MakePaintGrid(std::span<const Color32> pixels, int width, int height,
                        std::span<const std::uint8_t> weight);
// The estimate at pixel (x, y): bilinear between cell centres, weighted by their alphas (clamped at
// the borders); alpha is how much of it there is, 0 where there is none.
Color PaintAt(const PaintGrid& grid, int x, int y);

}  // namespace halvane
