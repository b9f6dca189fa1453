/*
 * Turns colour filters into a per-pixel weight mask, tidies it and writes it into a picture's
 * alpha. `CleanMatchMask` chains the soft match and the clean-up; `ScopedMatchMask` builds one
 * mask for the unrestricted filters, then merges in a separately cut mask for each filter tied to
 * touched points. Its result can go to `SplashBakeByMask`. The thread count is handed down through
 * the stages, with zero or less meaning every usable CPU.
 */
#include "core/mask_cleanup.h"

#include <algorithm>
#include <cmath>

#include "core/cpu_count.h"
#include "core/mask_cleanup_stages.h"
#include "core/parallel_rows.h"

// The clean-up in its stages: the soft match (mask_soft_match.cpp), the small components'
// decisions (mask_components.cpp) and the guided filter (mask_guided_filter.cpp).

namespace halvane {

namespace mask_stages {

int Threads(int threads) {
  return threads > 0 ? threads : UsableCpuCount();
}

// Asks for two strips per thread, so 8 threads give 16, while a single thread gets one strip.
void Strips(int rows, int threads, const std::function<void(int, int)>& body, int minRows) {
  const int strips = Threads(threads) > 1 ? 2 * Threads(threads) : 1;
  ParallelRows(rows, body, minRows, strips);
}

}  // namespace mask_stages

// A 4000 x 3000 picture gives 2400 pixels. The product is taken in double, so large sizes cannot
// overflow an int. At the minimum of 1 no component counts as small, since small means fewer
// pixels than the limit.
int CleanMaskAreaLimit(int width, int height) {
  return std::max(1, static_cast<int>(std::lround(0.0002 * double(width) * double(height))));
}

int CleanMaskRadius(int width, int height) {
  return std::max(1, static_cast<int>(std::lround(0.002 * double(std::max(width, height)))));
}

void CleanMask(std::span<std::uint8_t> weight, std::span<const std::uint8_t> strong, std::span<const Color32> photo,
               int width, int height, int threads) {
  const int w = width, h = height;
  if (w <= 0 || h <= 0) return;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  if (weight.size() < n || strong.size() < n || photo.size() < n || n > std::size_t(INT32_MAX)) return;
  const int limit = CleanMaskAreaLimit(w, h);

  // The components are decided before the filter blends weights across their borders, and the
  // stars' weights are kept aside because the filter rewrites `weight` in place.
  const mask_stages::Stars stars = mask_stages::DecideSmallComponents(weight, strong, w, h, limit, threads);
  mask_stages::GuidedFilter(weight, photo, w, h, threads);
  std::size_t next = 0;
  // `stars.weights` is one flat list in span order, so `next` runs on from span to span: spans [3,
  // 5) and [9, 10) read entries 0, 1 and then 2. The maximum lets the filter raise a star but not
  // fade it.
  for (const mask_stages::PixelSpan& span : stars.spans)
    for (std::size_t i = span.first; i < span.end; ++i, ++next) weight[i] = std::max(weight[i], stars.weights[next]);
}

MatchMask CleanMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                         int threads) {
  MatchMask mask = SoftMatchMask(pixels, width, height, filters, threads);
  CleanMask(mask.weight, mask.strong, pixels, width, height, threads);
  return mask;
}

bool AnyOnlyHere(std::span<const Filter> filters) {
  const std::size_t count = std::min(filters.size(), static_cast<std::size_t>(MAX_COLORS));
  return std::any_of(filters.begin(), filters.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const Filter& f) { return f.scope == FilterScope::OnlyHere; });
}

MatchMask ScopedMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                          bool cleanEdges, int threads, bool owners, CleanMaskFn clean) {
  const std::size_t count = std::min(filters.size(), static_cast<std::size_t>(MAX_COLORS));
  // Both the shared mask and each filter's own mask go through this, so they follow the same edge
  // rule.
  auto maskOf = [&](std::span<const Filter> some) {
    if (cleanEdges) return clean(pixels, width, height, some, threads);
    MatchMask plain;
    plain.width = width, plain.height = height;
    plain.weight = PlainMatchMask(pixels, width, height, some, threads);
    return plain;
  };
  FilterList everywhere;
  for (std::size_t i = 0; i < count; ++i)
    if (filters[i].scope != FilterScope::OnlyHere) everywhere.push_back(filters[i]);
  MatchMask out;
  // Without an Everywhere filter the base is all grey at full size, ready for the regions merged
  // below.
  if (everywhere.empty()) {
    out.width = width, out.height = height;
    out.weight.assign(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)), 0);
  } else {
    out = maskOf(everywhere);
  }
  std::vector<std::uint8_t>().swap(out.strong);  // not read: its memory back before the next mask
  if (out.weight.empty()) return out;
  if (owners) out.owner.assign(out.weight.size(), kOwnerEverywhere);
  // Walks the original list rather than `everywhere`, so `i` is the index that `owner` promises
  // its readers.
  for (std::size_t i = 0; i < count; ++i) {
    const Filter& f = filters[i];
    if (f.scope != FilterScope::OnlyHere) continue;
    std::vector<std::size_t> seeds;
    for (std::size_t p = 0; p < std::min(f.points.size(), static_cast<std::size_t>(kMaxFilterPoints)); ++p) {
      // Relative points to this size's pixels, from the top-left (pixel centres, as PixelPoint).
      const double x = std::floor(double(f.points[p].x) * width), y = std::floor(double(f.points[p].y) * height);
      // Tested as doubles before any conversion to int, and negated so that a NaN fails too. A
      // relative coordinate of exactly 1 floors to `width` or `height` and is dropped.
      if (!(x >= 0. && x < width && y >= 0. && y < height)) continue;
      // Points count down from the top but rows count up from the bottom: at height 100, y = 0
      // lands in row 99.
      seeds.push_back(static_cast<std::size_t>(height - 1 - int(y)) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x));
    }
    if (seeds.empty()) continue;
    MatchMask own = maskOf(std::span<const Filter>(&f, 1));
    std::vector<std::uint8_t>().swap(own.strong);
    // The cut has to precede the merge; afterwards this filter's weights could no longer be told
    // from the others'.
    KeepRegionsAt(own.weight, width, height, seeds, threads);
    for (std::size_t k = 0; k < out.weight.size(); ++k) out.weight[k] = std::max(out.weight[k], own.weight[k]);
    // The first filter in list order keeps a shared pixel: if filters 1 and 3 both reach it, the
    // owner stays 1. The Everywhere mask does not affect this, even where its weight is larger.
    if (owners)
      for (std::size_t k = 0; k < out.weight.size(); ++k)
        if (own.weight[k] > 0 && out.owner[k] == kOwnerEverywhere) out.owner[k] = static_cast<std::uint8_t>(i);
  }
  return out;
}

// A weight of 64 gives alpha 191. Pixels beyond the end of the mask keep their alpha.
void SplashBakeByMask(std::span<Color32> pixels, const MatchMask& mask) {
  const std::size_t n = std::min(pixels.size(), mask.weight.size());
  for (std::size_t i = 0; i < n; ++i) pixels[i].a = static_cast<std::uint8_t>(255 - mask.weight[i]);
}

}  // namespace halvane
