#pragma once

#include <cstddef>
#include <span>

#include "core/color.h"
#include "core/image.h"
#include "core/parallel_rows.h"

namespace halvane {

// dst[i] = f(src[i], i) for every pixel of a width x height picture, rows split as ParallelRows
// splits them (maxThreads 0: its default). Each pixel depends on itself alone, so src and dst may
// be the same pixels.
template <typename F>
void MapPixelRows(std::span<const Color32> src, std::span<Color32> dst, int width, int height, F&& f,
                  int maxThreads = 0) {
  const std::size_t w = static_cast<std::size_t>(width);
  ParallelRows(
      height,
      [&](int first, int end) {
        for (std::size_t i = std::size_t(first) * w; i < std::size_t(end) * w; ++i) dst[i] = f(src[i], i);
      },
      64, maxThreads);
}

// The same pass written into the image's own pixels, published as one new version.
template <typename F>
void MapPixelsInPlace(Image& image, F&& f, int maxThreads = 0) {
  const std::span<Color32> px = image.WritePixels32();
  MapPixelRows(px, px, image.Width(), image.Height(), f, maxThreads);
  image.Apply();
}

}  // namespace halvane
