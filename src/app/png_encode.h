#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace halvane {

// 8-bit RGBA rows as the PNG encoder reads them: the top row at `top`, each next row `stride`
// bytes on (negative for pictures stored bottom-up, as Image is).
struct PngSource {
  const std::uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;

  const std::uint8_t* Row(int y) const { return top + y * stride; }
};

enum class PngChannels { Rgb, Rgba };

// True when some pixel's alpha is below 255, so an RGB file would lose it. Rows on all cores.
bool PngHasTranslucency(const PngSource& source);

// Encodes `source` as an 8-bit PNG of `channels` (Rgb drops the alpha) and hands the file's bytes
// to `sink` in order; stops at the first false from the sink and returns false.
//
// Speed is the point: each row gets the filter libpng's heuristic would pick (smallest sum of
// absolute differences), and bands of rows are deflated at `level` on all cores, each band ending
// on a sync flush, so the bands join into the one zlib stream PNG requires, in an IDAT chunk each.
bool EncodePng(const PngSource& source, PngChannels channels,
               const std::function<bool(std::span<const std::uint8_t>)>& sink, int level = 3);

}  // namespace halvane
