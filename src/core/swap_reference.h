#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/color.h"
#include "core/filter.h"
#include "core/hsv.h"
#include "core/image.h"
#include "core/swap_match.h"

namespace halvane {

// The swap layer's material: its property names, shared with the shader (swap.frag).
namespace swap {
inline constexpr std::string_view kColorFilters = "_ColorFilters";          // colour[25]
inline constexpr std::string_view kColorDestinations = "_ColorDestinations";      // colour[25]
inline constexpr std::string_view kColorSpreads = "_ColorSpreads";          // float[25]
inline constexpr std::string_view kColorFilterCount = "_ColorFilterCount";  // int, 0..25
inline constexpr std::string_view kBlackAndWhiteMode = "_BlackAndWhiteMode";  // int, 1 or 0
// Derived from the filters and destinations above (SwapDerivedProperties), so that the shader need
// not convert them again for every fragment.
inline constexpr std::string_view kColorFiltersHsv = "_ColorFiltersHsv";  // colour[25]: h, s, v
inline constexpr std::string_view kSwapFromLab = "_SwapFromLab";          // colour[25]: filter L, a, b
inline constexpr std::string_view kSwapToLab = "_SwapToLab";  // colour[25]: destination L, a, b; 1 if neutral
// The soft match and the cleaned mask (SwapSoftTexel).
inline constexpr std::string_view kSoftMatch = "_SoftMatch";  // int, 1: soft; 0: the plain rule
inline constexpr std::string_view kMaskTex = "_MaskTex";      // texture: the mask's weight in red
inline constexpr std::string_view kMaskReady = "_MaskReady";  // int, 1: _MaskTex is the weight
// float[25]: 1 for a filter only here; with the mask ready, _MaskTex's alpha is the mask's owner byte
// (mask_cleanup.h), so a filter only here recolours only inside its region.
inline constexpr std::string_view kFilterOnlyHere = "_FilterOnlyHere";
// The swap's match (swap_match.h), derived like the above.
inline constexpr std::string_view kSwapMatch = "_SwapMatch";      // colour[25]: hue a, hue b, ratio, colourness
inline constexpr std::string_view kSwapWindows = "_SwapWindows";  // colour[25]: hue, ratio, grey windows
// The local paint colour (PaintGrid), sampled nearest: the shader blends its cells itself.
inline constexpr std::string_view kPaintTex = "_PaintTex";
inline constexpr std::string_view kPaintCell = "_PaintCell";  // float: a cell's side in pixels; 0: no paint
// float, 0..1: in black and white, the share of its chroma the grey keeps; 0, the default, plain grey.
inline constexpr std::string_view kRestChroma = "_RestChroma";
// int: the bound the shader's filter loops are compiled with (SwapFilterBound); 0: all 25.
inline constexpr std::string_view kSwapFilterBound = "_SwapFilterBound";
}  // namespace swap

// The shader unrolls its filter loops, and the software renderer runs every unrolled step, so it
// is compiled for the filters there are, rounded up to one of a few bounds (few programs to build).
constexpr int SwapFilterBound(int count) {
  for (const int bound : {1, 2, 4, 8, 16})
    if (count <= bound) return bound;
  return MAX_COLORS;
}

// What the swap layer draws by: the filters with their destinations (the first MAX_COLORS), and
// whether the rest goes grey.
struct SwapInputs {
  FilterList filters;
  bool blackAndWhite = true;
  // In black and white, the share of its chroma the grey keeps (RestColour); 0: plain grey.
  float restChroma = 0.f;
};

// The derived properties of the filters (the rest zero), as the studio sends them.
struct SwapDerived {
  std::array<Color, MAX_COLORS> filtersHsv{}, fromLab{}, toLab{}, match{}, windows{};
};
SwapDerived SwapDerivedProperties(const SwapInputs& in);

// The swap layer's display contract, as its shader draws one fragment, opaque: a texel that a
// filter matches by the match rule (the first in order) is recoloured in OKLCh from the filter's
// colour to its destination (SwapRecolor, oklab.h), so it keeps its light and texture; any other
// texel is grey (Rec. 601 luma) in black-and-white mode, else its own colour. Filter colours are
// converted as the shader does, from the properties as given.
Color SwapTexel(const Color& texel, const SwapInputs& in);

// The soft swap, as its shader draws one fragment when _SoftMatch is on, by the swap's own match
// (swap_match.h), which follows a paint through its shading: every filter recolours by its share
// (SwapFilterShares), the recolourings blended in OKLab and held to the gamut once; the paint's
// share of the texel, `weight` (negative: the texel's own soft weight), is swapped and the rest of
// it stays as unmatched. Where the weight is partial and `paint` (alpha: how much of it there is)
// gives the local paint colour (PaintAt), that colour stands in for the texel's own paint and the
// weight is held to the share of it the texel can hold, so a texel mixing the paint with its
// neighbour keeps the neighbour's share and no rim of the old colour (nor its opposite) remains.
// With a scoped mask's `owner` (mask_cleanup.h; negative: none) a filter only here takes a share only
// inside its region (OwnerAllows), so a region it dropped takes the colour of a filter that kept it.
Color SwapSoftTexel(const Color& texel, const SwapInputs& in, float weight = -1.f, const Color& paint = {0, 0, 0, 0},
                    int owner = -1);

// How much of the texel the swap recolours (the selection view's kept share): plain, 1 where a
// filter matches, else 0; soft, `weight` (the mask's), or where that is negative the texel's own
// soft weight by the swap's match.
float SwapKeptShare(const Color& texel, const SwapInputs& in, bool soft, float weight = -1.f);

// What the swap studio renders (the swap layer covers the colour layer wholly): SwapTexel's answer
// for every pixel, exactly, with the filters prepared once and rows split across up to `threads`
// threads (0: one a usable CPU).
Image SwapReference(const Image& photo, const SwapInputs& in, int threads = 0);
// The same in the photo's own pixels.
void SwapInPlace(Image& photo, const SwapInputs& in, int threads = 0);

// What the swap studio renders with a cleaned mask (SwapCleanMatchMask's weights, one a pixel) and
// the paint grid made from it: SwapSoftTexel of each pixel by its mask weight and PaintAt (and its
// owner, when the mask has them); rows split across up to `threads` threads (0: every usable CPU).
Image SwapMaskedReference(const Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight,
                          int threads = 0, const PaintGrid* paint = nullptr,
                          std::span<const std::uint8_t> owner = {});
// The same in the photo's own pixels: the full-size save, which has no room for a second copy.
void SwapMaskedInPlace(Image& photo, const SwapInputs& in, std::span<const std::uint8_t> weight, int threads = 0,
                       const PaintGrid* paint = nullptr, std::span<const std::uint8_t> owner = {});

// The swap bake: a matched pixel with alpha is its own colour again (through HSV) with alpha 1;
// a matched transparent pixel stays; an unmatched pixel gets alpha 1 if it had none.
void SwapBake(std::span<Color32> pixels, std::span<const Filter> filters);

}  // namespace halvane
