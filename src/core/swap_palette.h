#pragma once

#include <vector>

#include "core/color.h"

namespace halvane {

// The destination picker's colours: 24 hues from red round the circle, each in 16 fully saturated
// shades from value 1/16 to 1, hue-major.
inline constexpr int kSwapPaletteHues = 24;
inline constexpr int kSwapPaletteShades = 16;
std::vector<Color> SwapPaletteColors();

// The picker's neutrals: 16 greys evenly from black to white, both included.
inline constexpr int kSwapPaletteNeutrals = 16;
std::vector<Color> SwapPaletteNeutrals();

}  // namespace halvane
