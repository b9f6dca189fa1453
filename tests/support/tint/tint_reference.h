#pragma once

#include <array>
#include <string_view>

#include "core/color.h"
#include "core/image.h"

namespace halvane {

// The tint material, for the tests and benchmarks only: each pixel's colour moves towards one of 25
// tints, chosen by index, by that tint's weight; alpha is kept. It proves that array properties
// reach the GPU intact. Its shader is ":/shaders/tint.frag" (tint.frag beside this file).
namespace tint {
inline constexpr int kCount = 25;
inline constexpr std::string_view kTints = "_Tints";              // colour[25]
inline constexpr std::string_view kTintWeights = "_TintWeights";  // float[25], 0..1
inline constexpr std::string_view kTintIndex = "_TintIndex";      // int, 0..24; outside: no tint
}  // namespace tint

struct TintParams {
  std::array<Color, tint::kCount> tints{};
  std::array<float, tint::kCount> weights{};
  int index = 0;
};

// One pixel, as the shader computes it in float.
Color TintPixel(const Color& texel, const TintParams& p);

// The whole picture, as the GPU would render it into an 8-bit target.
Image TintReference(const Image& source, const TintParams& p);

}  // namespace halvane
