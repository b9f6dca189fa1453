/*
 * Takes a recipe and turns the photo into its picture, first by the recipe's mode and then with
 * the logo. RenderModeInPlace stops on an empty photo and picks one road; each helper translates
 * the recipe's relative values into what the in-place renderers expect.
 */
#include "core/recipe_render.h"

#include "core/frame_reference.h"
#include "core/publish_reference.h"
#include "core/rest_colour.h"
#include "core/swap_reference.h"

namespace halvane {

namespace {

void RenderSplash(Image& photo, const Recipe& r) {
  // The strokes go back onto the pixels of the size they were drawn at (the photo's own when the
  // recipe does not say), and replay from there at this size.
  const bool drawnKnown = r.strokes.drawnWidth > 0 && r.strokes.drawnHeight > 0;
  // The same w and h must go to PixelStroke and to the bake, which scales from them to the photo.
  // A point at 0.25125 of a 400 pixel width returns to pixel 100, whatever the photo's size now.
  const int w = drawnKnown ? r.strokes.drawnWidth : photo.Width();
  const int h = drawnKnown ? r.strokes.drawnHeight : photo.Height();
  std::vector<BrushStroke> strokes;
  strokes.reserve(r.strokes.list.size());
  for (const RecipeStroke& s : r.strokes.list) strokes.push_back(PixelStroke(s, w, h));
  BakeSplashInPlace(photo, r.filters, strokes, w, h, r.cleanEdges);
  if (!r.alphaMask) CompositeSplashInPlace(photo, RestChromaOfGrey(r.grey));
}

void RenderFrame(Image& photo, const Recipe& r, const RecipeAssets& a) {
  // The aspect divides by the height, which the empty check in RenderModeInPlace keeps from being
  // zero.
  const Vec2 scale = FrameTextureScale(r.frame.scale, float(photo.Width()) / float(photo.Height()));
  RenderFrameInPlace(photo, {a.framePicture, r.frame.offset, scale, r.frame.swapped, a.frameRepeats});
}

}  // namespace

void RenderModeInPlace(Image& photo, const Recipe& recipe, const RecipeAssets& assets) {
  if (photo.IsEmpty()) return;
  switch (recipe.mode) {
    case RecipeMode::Splash:
      RenderSplash(photo, recipe);
      break;
    case RecipeMode::Swap:
      RenderSwapInPlace(photo, {recipe.filters, recipe.blackAndWhite, RestChromaOfGrey(recipe.grey)},
                        recipe.cleanEdges);
      break;
    case RecipeMode::Frame:
      RenderFrame(photo, recipe, assets);
      break;
  }
}

void RenderRecipeInPlace(Image& photo, const Recipe& recipe, const RecipeAssets& assets) {
  RenderModeInPlace(photo, recipe, assets);
  // Comes after the mode's part so that the logo keeps its own colours and is not greyed,
  // recoloured or framed.
  if (recipe.logo.shown && assets.logo && !assets.logo->IsEmpty())
    OverlayLogo(photo, *assets.logo,
                PlaceLogo(photo.Width(), photo.Height(), *assets.logo, kLogoRelWidth, kLogoRelMargin,
                          recipe.logo.corner));
}

}  // namespace halvane
