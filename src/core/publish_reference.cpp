/*
 * Renders the edits into the photo's own pixels, so no second full-size picture is needed. On the
 * splash road the alpha channel carries the result between steps: BakeSplashInPlace writes the
 * mask there, strokes change it, and CompositeSplashInPlace spends it on the mix of grey and
 * colour. The swap road keeps its mask and paint grid beside the photo instead, and makes both
 * before it recolours. PlaceLogo and OverlayLogo work as a pair on a finished picture, one giving
 * the rectangle and the other blending into it.
 */
#include "core/publish_reference.h"

#include <algorithm>
#include <cmath>

#include "core/mask_cleanup.h"
#include "core/pixel_map.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "core/swap_match.h"

namespace halvane {

void BakeSplashInPlace(Image& photo, std::span<const Filter> filters, std::span<const BrushStroke> strokes,
                       int strokeWidth, int strokeHeight, bool cleanEdges) {
  if (photo.IsEmpty()) return;
  // Tested before cleanEdges because the scoped mask takes that flag itself and so serves both
  // settings.
  if (AnyOnlyHere(filters))
    SplashBakeByMask(photo.WritePixels32(),
                     ScopedMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), filters, cleanEdges));
  else if (cleanEdges)
    SplashBakeByMask(photo.WritePixels32(),
                     CleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), filters));
  else
    SplashBake(filters).Run(photo.WritePixels32(), photo.Width(), photo.Height());
  // The strokes edit the alpha the bake has just written, so they must follow it. Without a
  // drawing size their points have no scale to this photo, and they are skipped.
  if (!strokes.empty() && strokeWidth > 0 && strokeHeight > 0)
    ReplayStrokes(strokes, strokeWidth, strokeHeight, photo.WritePixels32(), photo.Width(), photo.Height(),
                  filters);
  photo.Apply();
}

void RenderSplashInPlace(Image& photo, std::span<const Filter> filters, const ManualEdit& edit, bool cleanEdges) {
  if (photo.IsEmpty()) return;
  BakeSplashInPlace(photo, filters, edit.Applied(), edit.Width(), edit.Height(), cleanEdges);
  // Reads the alpha left by the bake, so it has to run second. `keep` stays at its default 0 here:
  // the rest goes wholly grey.
  CompositeSplashInPlace(photo);
}

void CompositeSplashInPlace(Image& photo, float keep) { SplashCompositeInPlace(photo, keep); }

void RenderSwapInPlace(Image& photo, const SwapInputs& inputs, bool cleanEdges) {
  if (AnyOnlyHere(inputs.filters)) {
    // The filters' regions as the soft texel's weight (with the plain rule 0 or 255), and which
    // filter's region each pixel is in, so a dropped region's colour never takes its destination.
    const MatchMask mask =
        ScopedMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), inputs.filters, cleanEdges, 0, true,
                        SwapCleanMatchMask);
    // Must be sampled while the photo still holds its original colours, since the next call
    // overwrites them.
    const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
    SwapMaskedInPlace(photo, inputs, mask.weight, 0, &paint, mask.owner);
    return;
  }
  if (cleanEdges) {
    // The soft texel needs every pixel's weight and the local paint first: the mask, a byte a pixel,
    // and its coarse paint grid, then the pixels.
    const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), inputs.filters);
    const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
    SwapMaskedInPlace(photo, inputs, mask.weight, 0, &paint);
    return;
  }
  SwapInPlace(photo, inputs);
}

void RenderFrameInPlace(Image& photo, const FrameInputs& in) {
  const std::span<Color32> px = photo.WritePixels32();
  FramePixels(px, px, photo.Width(), photo.Height(), in);
  photo.Apply();
}

// For a 1000 x 800 picture, a 200 x 100 logo, relWidth 0.25 and relMargin 0.03, the logo is 250 x
// 125 with a margin of 30: x = 720, y = 30 at the bottom right, y = 645 at the top right. An empty
// logo gives the zero rectangle, which OverlayLogo draws as nothing.
LogoRect PlaceLogo(int width, int height, const Image& logo, float relWidth, float relMargin, LogoCorner corner) {
  if (logo.IsEmpty() || width <= 0) return {};
  const float w = float(width) * relWidth;
  const float h = w * float(logo.Height()) / float(logo.Width());
  const float m = float(width) * relMargin;
  const bool right = corner == LogoCorner::BottomRight || corner == LogoCorner::TopRight;
  const bool top = corner == LogoCorner::TopRight || corner == LogoCorner::TopLeft;
  return {right ? float(width) - w - m : m, top ? float(height) - h - m : m, w, h};
}

void OverlayLogo(Image& picture, const Image& logo, const LogoRect& r) {
  if (picture.IsEmpty() || logo.IsEmpty() || r.width <= 0.f || r.height <= 0.f) return;
  // The pixels whose centres the logo's rectangle covers, as the rasteriser picks them.
  const int x0 = std::max(0, int(std::ceil(r.x - 0.5f))),
            x1 = std::min(picture.Width(), int(std::ceil(r.x + r.width - 0.5f)));
  // A row counts when its centre, y + 0.5, is at or above the lower edge and below the upper one.
  // With r.y = 30 and height 125 that is ceil(29.5) = 30 up to, not including, ceil(154.5) = 155.
  const int y0 = std::max(0, int(std::ceil(r.y - 0.5f))),
            y1 = std::min(picture.Height(), int(std::ceil(r.y + r.height - 0.5f)));
  if (x0 >= x1 || y0 >= y1) return;
  const std::span<Color32> px = picture.WritePixels32();
  const std::size_t w = static_cast<std::size_t>(picture.Width());
  // Chunks count from 0, hence the y0 added inside. Each writes its own rows only, so the threads
  // share no pixel.
  ParallelRows(y1 - y0, [&](int first, int end) {
    for (int y = y0 + first; y < y0 + end; ++y) {
      const float t = (float(y) + 0.5f - r.y) / r.height;
      for (int x = x0; x < x1; ++x) {
        const float s = (float(x) + 0.5f - r.x) / r.width;
        const Color l = SampleFramePicture(logo, s, t, false);
        Color32& p = px[std::size_t(y) * w + std::size_t(x)];
        const Color d = Color::From32(p);
        // A logo alpha of 0 leaves the picture's colour, but the pixel still comes out opaque.
        auto blend = [a = l.a](float src, float dst) { return src * a + dst * (1.f - a); };
        p = Color{blend(l.r, d.r), blend(l.g, d.g), blend(l.b, d.b), 1.f}.To32();
      }
    }
  });
  picture.Apply();
}

}  // namespace halvane
