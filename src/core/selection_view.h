#pragma once

#include "core/color.h"

namespace halvane {

// The selection view: the photo in grey (Rec. 601 luma) with what the edit keeps tinted over it.
// `kept` (0..1, held to it) is the texel's kept share: the colour's share in splash and the manual
// step, the recolouring's weight in swap. Opaque. Twin: shaders/selection.glsl.
inline constexpr Color kSelectionTint{1.f, 0.2f, 0.6f, 1.f};
// How far a wholly kept texel goes towards the tint: the grey's shading still shows through it.
inline constexpr float kSelectionTintShare = 0.6f;

inline Color SelectionTexel(const Color& texel, float kept) {
  const float l = 0.299f * texel.r + 0.587f * texel.g + 0.114f * texel.b;
  const float k = kSelectionTintShare * (kept > 0.f ? (kept < 1.f ? kept : 1.f) : 0.f);
  auto mix = [k](float a, float b) { return a * (1.f - k) + b * k; };
  return {mix(l, kSelectionTint.r), mix(l, kSelectionTint.g), mix(l, kSelectionTint.b), 1.f};
}

// The materials that show it name the switch alike: int, 1 shows the selection view.
inline constexpr const char* kShowSelectionProperty = "_ShowSelection";

}  // namespace halvane
