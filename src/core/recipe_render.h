#pragma once

#include "core/image.h"
#include "core/recipe.h"

namespace halvane {

// The logo's place, as the publish step lays it: this fraction of the picture's width wide, its
// own aspect kept, the margin from the two edges of its corner this fraction of the width.
inline constexpr float kLogoRelWidth = 0.25f;
inline constexpr float kLogoRelMargin = 0.03f;

// What a recipe names and the caller finds: the frame's picture (none: all colour) and whether it
// repeats, and the logo's picture (none: no logo).
struct RecipeAssets {
  const Image* framePicture = nullptr;
  bool frameRepeats = false;
  const Image* logo = nullptr;
};

// The one road from a recipe to pixels: `photo`, decoded at the size the picture is to have,
// becomes the edited picture in place, by the CPU references of the studios' shaders (so it is
// what the preview shows, at any size), rows split across all cores. The mode's part (splash: the
// bake, the strokes and the grey; swap: the recolouring; frame: the frame), then the logo when
// shown. The app's full-size save, halvane-cli and the golden cases all render through it.
void RenderRecipeInPlace(Image& photo, const Recipe& recipe, const RecipeAssets& assets = {});

// The mode's part alone, without the logo.
void RenderModeInPlace(Image& photo, const Recipe& recipe, const RecipeAssets& assets);

}  // namespace halvane
