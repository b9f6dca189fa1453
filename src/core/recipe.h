#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/brush_stroke.h"
#include "core/filter.h"
#include "core/vec2.h"

namespace halvane {

// The edit modes a recipe can hold.
enum class RecipeMode : std::uint8_t { Splash, Swap, Frame };

// Where the logo sits on the picture.
enum class LogoCorner : std::uint8_t { BottomRight, BottomLeft, TopRight, TopLeft };

// One stroke of the manual brush, relative to the photo: each point as fractions of the photo's
// width and height from its top-left corner (pixel centres, (x + 0.5) / W), the brush's diameter
// as a fraction of the photo's longer side; hardness, opacity and smart as BrushStroke has them.
struct RecipeStroke {
  BrushStroke::Mode mode = BrushStroke::Mode::Paint;
  float size = 0.f;
  std::vector<Vec2> points;
  float hardness = 1.f;
  float opacity = 1.f;
  bool smart = false;
  friend bool operator==(const RecipeStroke&, const RecipeStroke&) = default;
};

// The manual strokes, and the size of the photo they were drawn on (0 x 0 when not known): points
// are put back on that size's pixels, and which of them stamp (the brush's jump rule) is decided
// there, so every size of the photo gets the same strokes.
struct RecipeStrokes {
  int drawnWidth = 0;
  int drawnHeight = 0;
  std::vector<RecipeStroke> list;
  friend bool operator==(const RecipeStrokes&, const RecipeStrokes&) = default;
};

// The frame laid over the photo: its name (as the frame list names it), the frame picture's point
// (0..1 across and up) at the photo's bottom-left corner, how many frame widths span the photo's
// width (up it follows the photo's aspect, so the frame keeps its shape), and whether the colour
// and grey areas are exchanged.
struct RecipeFrame {
  std::string name;
  Vec2 offset{0.f, 0.f};
  float scale = 1.f;
  bool swapped = false;
  friend bool operator==(const RecipeFrame&, const RecipeFrame&) = default;
};

struct RecipeLogo {
  bool shown = false;
  LogoCorner corner = LogoCorner::BottomRight;
  friend bool operator==(const RecipeLogo&, const RecipeLogo&) = default;
};

// The whole edit as one value: what the app saves, what halvane-cli makes and what a recipe file
// holds (its JSON form is in docs/recipe.md). Nothing in it depends on the photo's pixel size, so
// it applies to any size of the same photo, and to other photos.
struct Recipe {
  // The version a recipe file written now carries.
  static constexpr int kVersion = 1;

  RecipeMode mode = RecipeMode::Splash;
  // Splash and swap: the filters in order (the first that matches wins), with their destinations
  // in swap.
  FilterList filters;
  // Swap: the colours no filter matches go grey; false keeps them in colour.
  bool blackAndWhite = true;
  // Splash and swap: soft, cleaned masks ("Clean edges"); false keeps the bare match rule.
  bool cleanEdges = true;
  // Splash, and swap in black and white: how grey the rest goes, 0 (its own colour) to 1 (grey,
  // the default); between, that share of its OKLab chroma goes (RestColour).
  float grey = 1.f;
  RecipeFrame frame;  // frame mode
  RecipeStrokes strokes;  // splash: the manual step's strokes, over the bake
  RecipeLogo logo;
  // The picture's longer side at most this many pixels; 0: the photo's own size.
  int maxSide = 0;
  // Splash: the photo with the bake in its alpha (0 where colour shows) instead of the grey and
  // colour picture; a check of the mask, not something the app saves.
  bool alphaMask = false;
  // The content name of the photo the edit started from, as the app keeps it among its originals
  // (64 hex digits of its SHA-256); empty: none kept. Reopening the edit starts from that photo.
  std::string original;

  friend bool operator==(const Recipe&, const Recipe&) = default;
};

// The stroke of a photo of width x height pixels (points in its pixels, row 0 at the bottom) as a
// recipe holds it, and back. Back on the same size, every point and size is what it was.
RecipeStroke RelativeStroke(const BrushStroke& stroke, int width, int height);
BrushStroke PixelStroke(const RecipeStroke& stroke, int width, int height);

// A pixel (row 0 at the bottom) as fractions from the top-left, and back.
Vec2 RelativePoint(PointI p, int width, int height);
PointI PixelPoint(Vec2 relative, int width, int height);

}  // namespace halvane
