#pragma once

#include <span>
#include <string_view>

#include "core/color.h"
#include "core/color_pack.h"
#include "core/image.h"

namespace halvane {

// The swap layer's material: its property names, shared with the shader (swap.frag).
namespace swap {
inline constexpr std::string_view kColorFilters = "_ColorFilters";          // colour[25]
inline constexpr std::string_view kColorDestinies = "_ColorDestinies";      // colour[25]
inline constexpr std::string_view kColorSpreads = "_ColorSpreads";          // float[25]
inline constexpr std::string_view kColorFilterCount = "_ColorFilterCount";  // int, 0..25
inline constexpr std::string_view kBlackAndWhiteMode = "_BlackAndWhiteMode";  // int, 1 or 0
}  // namespace swap

struct SwapInputs {
  std::span<const Color> filters;
  std::span<const Color> destinies;
  std::span<const float> spreads;
  int count = 0;
  bool blackAndWhite = true;
};

// The swap layer's display contract, as its shader draws one fragment, opaque: a texel that a
// filter matches (the first in order) takes that filter's destination hue, with the destination's
// saturation and value moved by the texel's own difference from the filter colour, so its shading
// stays; any other texel is grey (Rec. 601 luma) in black-and-white mode, else its own colour.
Color SwapTexel(const Color& texel, const SwapInputs& in);

// What the swap studio renders (the swap layer covers the colour layer wholly).
Image SwapReference(const Image& photo, const SwapInputs& in);

// The swap bake: a matched pixel with alpha is its own colour again (through HSV) with alpha 1;
// a matched transparent pixel stays; an unmatched pixel gets alpha 1 if it had none.
void SwapBake(std::span<Color32> pixels, const ColorPackList& filters);

}  // namespace halvane
