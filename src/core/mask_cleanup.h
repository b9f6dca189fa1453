#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/color.h"
#include "core/filter.h"

namespace halvane {

// A colour mask: how much of each pixel the filters keep in colour, 0 (grey) .. 255 (colour), and
// whether some filter matches it strongly (well inside its spread). Index y * width + x, row 0 at
// the bottom, as Image's.
struct MatchMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> weight;
  std::vector<std::uint8_t> strong;  // 1 or 0
  // Of a scoped mask, when asked: the first filter only here (by its index in the list) whose region
  // holds the pixel, or kOwnerEverywhere where none does. Empty otherwise.
  std::vector<std::uint8_t> owner;
};

// The owner of a pixel that no filter's region only here holds.
inline constexpr std::uint8_t kOwnerEverywhere = 255;
// Whether filter `index` may colour a pixel of this owner (negative: of a mask without owners): an
// Everywhere filter anywhere, a filter only here only inside its region.
inline bool OwnerAllows(int owner, int index, bool indexOnlyHere) {
  return owner < 0 || !indexOnlyHere || owner == index;
}

// The soft match of every pixel against the first MAX_COLORS filters: the largest MatchWeight of
// any filter (match_rule.h), rounded to a byte; rows split across `threads` threads (0: every usable CPU).
MatchMask SoftMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                        int threads = 0);

// Components (4-connected) of fewer pixels than this are small: about 0.02% of the picture, so the
// same hole counts as small at screen size and at full size.
int CleanMaskAreaLimit(int width, int height);
// The guided filter's radius: about 0.2% of the long side, at least 1.
int CleanMaskRadius(int width, int height);

// The clean-up of a soft mask, in place, O(pixels), rows split across `threads` threads (0: every
// core); the answer does not depend on the number of threads.
// - A small grey hole (weight below 1/2) next to kept colour takes the colour: weight 255.
// - A small coloured island is dropped (weight 0) unless one of its pixels matches strongly.
// - Weak weights (below 1/2) that touch no kept pixel go to 0.
// - Then a guided filter (He, Sun and Tang) on the photo's luma, box filters only, on a grid
//   about two thirds of its radius coarser (the fast guided filter), makes the soft edge follow the
//   photo's own edges. A small island kept for its strong match keeps at least its weight (a star no
//   brighter than the sky round it would otherwise fade).
// Large holes and islands stay as they are. `photo` is the picture the mask was made from. Its
// working memory is about a byte a pixel at screen size and less at full size.
void CleanMask(std::span<std::uint8_t> weight, std::span<const std::uint8_t> strong, std::span<const Color32> photo,
               int width, int height, int threads = 0);

// SoftMatchMask, then CleanMask: the mask splash and swap use unless told to keep the plain rule.
MatchMask CleanMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                         int threads = 0);

// Keeps only the components (4-connected) of the mask cut at 1/2 that hold one of `seeds` (pixel
// indices), found by the clean-up's labelling, with the soft edge that falls away from them: the
// grey pixels (weight below 1/2) reached from them by a path whose weight never rises. Every other
// weight becomes 0, so a soft bridge below 1/2 joins nothing. A seed on a weight below 1/2, or
// outside the picture, keeps nothing. O(pixels); the labelling on `threads` threads (0: every core).
void KeepRegionsAt(std::span<std::uint8_t> weight, int width, int height, std::span<const std::size_t> seeds,
                   int threads = 0);

// Whether one of the first MAX_COLORS filters applies only at its touched points.
bool AnyOnlyHere(std::span<const Filter> filters);

// The mask of the filters with their scopes: the Everywhere filters' mask (cleaned, or with
// `cleanEdges` false the plain rule's 0 or 255), and each OnlyHere filter's own mask cut to the
// regions of its points (KeepRegionsAt, each mask alone, so one filter's colour never joins another's
// regions); each pixel the largest of them. `strong` is not filled; `owner` is with `owners`, so a
// mode that picks one filter for a pixel leaves out those whose region does not hold it.
// `clean` makes a cleaned mask of some of the filters: the mode's own match (CleanMatchMask for the
// splash's rule, the swap's for the swap).
using CleanMaskFn = MatchMask (*)(std::span<const Color32> pixels, int width, int height,
                                  std::span<const Filter> filters, int threads);
MatchMask ScopedMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                          bool cleanEdges, int threads = 0, bool owners = false, CleanMaskFn clean = CleanMatchMask);

// The plain rule's mask: 255 where some filter matches, else 0 (what a bake without the clean-up
// keeps), to compare the cleaned mask against.
std::vector<std::uint8_t> PlainMatchMask(std::span<const Color32> pixels, int width, int height,
                                         std::span<const Filter> filters, int threads = 0);

// The splash bake by a mask: alpha becomes the grey's share, 255 - weight, whatever it was (so a
// bake again after Back leaves no share of an earlier one). On an opaque picture a mask of only 0
// and 255 gives SplashBake's answer.
void SplashBakeByMask(std::span<Color32> pixels, const MatchMask& mask);

// The small components of a mask cut at 1/2 (below the area limit): coloured islands and grey
// holes, for tests and the demo's counts; with `strong` (one flag a pixel, as MatchMask's) also
// the islands that hold a strongly matching pixel.
struct MaskSpecks {
  int islands = 0;
  int holes = 0;
  long long kept = 0;       // pixels of weight 1/2 or more
  long long holeArea = 0;   // pixels of the small holes
  int strongIslands = 0;
};
MaskSpecks CountMaskSpecks(std::span<const std::uint8_t> weight, int width, int height,
                           std::span<const std::uint8_t> strong = {});

}  // namespace halvane
