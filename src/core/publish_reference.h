#pragma once

#include "core/color_pack.h"
#include "core/frame_reference.h"
#include "core/image.h"
#include "core/manual_edit.h"
#include "core/swap_reference.h"

namespace halvane {

// The publish step's pictures at any size, on the CPU, in place over the photo so a full-size save
// holds one copy of it: each equals the reference of what the studio's shaders show (the bake, the
// splash composite, SwapReference, FrameReference), rows split across all cores.

// The splash road: the filters baked into the photo's alpha (with `cleanEdges`, by the cleaned mask
// made at this size, as the studio bakes it), the manual edit's strokes replayed over that mask at
// this size, then the grey over the colour by the mask (SplashComposite).
void RenderSplashInPlace(Image& photo, const ColorPackList& filters, const ManualEdit& edit, bool cleanEdges = false);

// The swap road: every pixel as SwapTexel draws it, or with `cleanEdges` as SwapSoftTexel by the
// cleaned mask made at this size (SwapMaskedReference).
void RenderSwapInPlace(Image& photo, const SwapInputs& inputs, const ColorPackList& filters = {},
                       bool cleanEdges = false);

// The frame road: every pixel as FrameReference draws it.
void RenderFrameInPlace(Image& photo, const FrameInputs& inputs);

// Where the logo lies on a picture of width x height, as the publish canvas places it: `relWidth`
// of the picture's width wide, its own aspect kept, `relMargin` of the width from the right and
// bottom edges. In pixels, y up from the bottom.
struct LogoRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};
LogoRect PlaceLogo(int width, int height, const Image& logo, float relWidth, float relMargin);

// The logo drawn over the picture as the GPU draws its layer: sampled bilinearly at each covered
// pixel's centre (edges clamped) and blended by its alpha; the picture stays opaque.
void OverlayLogo(Image& picture, const Image& logo, const LogoRect& rect);

}  // namespace halvane
