#pragma once

#include "core/filter.h"
#include "core/frame_reference.h"
#include "core/image.h"
#include "core/manual_edit.h"
#include "core/recipe.h"
#include "core/swap_reference.h"

namespace halvane {

// The publish step's pictures at any size, on the CPU, in place over the photo so a full-size save
// holds one copy of it: each equals the reference of what the studio's shaders show (the bake, the
// splash composite, SwapReference, FrameReference), rows split across all cores.

// The splash bake at this size: the filters baked into the photo's alpha (with `cleanEdges`, by the
// cleaned mask made at this size, as the studio bakes it), then the strokes (drawn on a photo of
// strokeWidth x strokeHeight) replayed over that mask at this size.
void BakeSplashInPlace(Image& photo, std::span<const Filter> filters, std::span<const BrushStroke> strokes,
                       int strokeWidth, int strokeHeight, bool cleanEdges);
// The grey over the colour by the alpha (SplashComposite, the grey keeping `keep` of the chroma),
// opaque, in place.
void CompositeSplashInPlace(Image& photo, float keep = 0.f);

// The splash road: BakeSplashInPlace with the manual edit's strokes, then CompositeSplashInPlace.
void RenderSplashInPlace(Image& photo, std::span<const Filter> filters, const ManualEdit& edit, bool cleanEdges = false);

// With an OnlyHere filter both roads take ScopedMatchMask (mask_cleanup.h) instead, at this size,
// so a filter keeps only the regions of its points; swap then draws SwapSoftTexel by that mask.

// The swap road: every pixel as SwapTexel draws it, or with `cleanEdges` as SwapSoftTexel by the
// cleaned mask made at this size (SwapMaskedReference).
void RenderSwapInPlace(Image& photo, const SwapInputs& inputs, bool cleanEdges = false);

// The frame road: every pixel as FrameReference draws it.
void RenderFrameInPlace(Image& photo, const FrameInputs& inputs);

// Where the logo lies on a picture of width x height, as the publish canvas places it: `relWidth`
// of the picture's width wide, its own aspect kept, `relMargin` of the width from the right and
// bottom edges (or those of `corner`). In pixels, y up from the bottom.
struct LogoRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};
LogoRect PlaceLogo(int width, int height, const Image& logo, float relWidth, float relMargin,
                   LogoCorner corner = LogoCorner::BottomRight);

// The logo drawn over the picture as the GPU draws its layer: sampled bilinearly at each covered
// pixel's centre (edges clamped) and blended by its alpha; the picture stays opaque.
void OverlayLogo(Image& picture, const Image& logo, const LogoRect& rect);

}  // namespace halvane
