#pragma once

#include <span>
#include <string_view>

#include "core/color.h"
#include "core/image.h"

namespace halvane {

// The splash grey layer's material: its property names, shared with the shader (splash_grey.frag).
namespace splash {
inline constexpr std::string_view kColorFilters = "_ColorFilters";          // colour[25]
inline constexpr std::string_view kColorSpreads = "_ColorSpreads";          // float[25]
inline constexpr std::string_view kColorFilterCount = "_ColorFilterCount";  // int, 0..25
inline constexpr std::string_view kSoftMatch = "_SoftMatch";  // int, 1: soft match; 0: the plain rule
inline constexpr std::string_view kMaskTex = "_MaskTex";      // texture: the cleaned mask's weight in red
inline constexpr std::string_view kMaskReady = "_MaskReady";  // int, 1: _MaskTex is the colour's share
// float, 0..1: the share of its chroma the grey keeps (RestColour); 0, the default, is plain grey.
// The manual step's grey layer reads it too.
inline constexpr std::string_view kRestChroma = "_RestChroma";
}  // namespace splash

// The grey of a texel: its Rec. 601 luma, 0.299 R + 0.587 G + 0.114 B.
inline float Luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// The grey layer's display contract, as its shader draws one fragment: fully transparent where one of
// the first `count` filters matches the texel's colour, else the texel's grey (RestColour with
// `keep` of its chroma), opaque. Filter colours are converted to HSV as the shader does, from the
// properties as given.
Color SplashGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads, int count,
                      float keep = 0.f);

// The grey layer when soft or masked: the colour's share w is `weight`, or where that is negative
// the largest MatchWeight (match_rule.h) of the filters; fully transparent at w = 1, else the
// texel's grey (RestColour with `keep` of its chroma) with alpha 1 - w.
Color SplashSoftGreyTexel(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                          int count, float weight = -1.f, float keep = 0.f);

// What the splash studio renders soft: the grey layer of SplashSoftGreyTexel blended over the
// colour layer; with a mask (one weight a pixel), by the mask.
Image SplashSoftPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                                 int count, std::span<const std::uint8_t> mask = {}, float keep = 0.f);

// True when the texel lies within `margin` of some filter's boundary, where another GPU may round
// the other way; parity tests leave such pixels out.
bool SplashNearBoundary(const Color& texel, std::span<const Color> filters, std::span<const float> spreads,
                        int count, float margin = 1e-4f);

// What the splash studio renders: the grey layer over the colour layer, both showing `photo`.
Image SplashPreviewReference(const Image& photo, std::span<const Color> filters, std::span<const float> spreads,
                             int count, float keep = 0.f);

// The picture the next step starts from after a bake: the working image's grey over its colour,
// by its alpha (alpha 0 shows the colour), opaque. The grey keeps `keep` of the chroma
// (RestColour); only the grey side is changed by it, so alpha still weighs grey against colour.
Image SplashComposite(const Image& working, float keep = 0.f);
// The same in the working image's own pixels, with no second picture.
void SplashCompositeInPlace(Image& working, float keep = 0.f);

}  // namespace halvane
