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

void Strips(int rows, int threads, const std::function<void(int, int)>& body, int minRows) {
  const int strips = Threads(threads) > 1 ? 2 * Threads(threads) : 1;
  ParallelRows(rows, body, minRows, strips);
}

}  // namespace mask_stages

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

  const mask_stages::Stars stars = mask_stages::DecideSmallComponents(weight, strong, w, h, limit, threads);
  mask_stages::GuidedFilter(weight, photo, w, h, threads);
  std::size_t next = 0;
  for (const mask_stages::PixelSpan& span : stars.spans)
    for (std::size_t i = span.first; i < span.end; ++i, ++next) weight[i] = std::max(weight[i], stars.weights[next]);
}

MatchMask CleanMatchMask(std::span<const Color32> pixels, int width, int height, std::span<const Filter> filters,
                         int threads) {
  MatchMask mask = SoftMatchMask(pixels, width, height, filters, threads);
  CleanMask(mask.weight, mask.strong, pixels, width, height, threads);
  return mask;
}

void SplashBakeByMask(std::span<Color32> pixels, const MatchMask& mask) {
  const std::size_t n = std::min(pixels.size(), mask.weight.size());
  for (std::size_t i = 0; i < n; ++i) pixels[i].a = static_cast<std::uint8_t>(255 - mask.weight[i]);
}

}  // namespace halvane
