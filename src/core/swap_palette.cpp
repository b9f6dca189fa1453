#include "core/swap_palette.h"

#include "core/hsv.h"

namespace halvane {

std::vector<Color> SwapPaletteColors() {
  std::vector<Color> colors;
  colors.reserve(kSwapPaletteHues * kSwapPaletteShades);
  // The hue grows by 1/24 in 32-bit floats, as the picker always has: i / 24 up to float error.
  float h = 0.f;
  for (int i = 0; i < kSwapPaletteHues; ++i) {
    for (int j = 1; j <= kSwapPaletteShades; ++j) colors.push_back(HsvToRgb(h, 1.f, float(j) / kSwapPaletteShades));
    h += 0.041666668f;
  }
  return colors;
}

std::vector<Color> SwapPaletteNeutrals() {
  std::vector<Color> greys;
  for (int k = 0; k < kSwapPaletteNeutrals; ++k) {
    const float v = float(k) / float(kSwapPaletteNeutrals - 1);
    greys.push_back({v, v, v, 1.f});
  }
  return greys;
}

}  // namespace halvane
