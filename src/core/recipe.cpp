/*
 * Converts brush strokes between a photo's pixels and fractions of its size. The stroke functions
 * carry the brush settings and pass each point to the point functions, which also flip the rows:
 * pixels count up from the bottom, fractions down from the top.
 */
#include "core/recipe.h"

#include <algorithm>
#include <cmath>

namespace halvane {

// On 200 x 100, pixel (10, 0) has fromTop 99 and gives (0.0525, 0.995); PixelPoint floors 10.5 and
// 99.5 back to the same pixel.
Vec2 RelativePoint(PointI p, int width, int height) {
  const int fromTop = height - 1 - p.y;
  return {float((double(p.x) + 0.5) / width), float((double(fromTop) + 0.5) / height)};
}

PointI PixelPoint(Vec2 relative, int width, int height) {
  // A pixel centre's fraction lies half a pixel from either neighbour: floor finds it again.
  const int x = int(std::floor(double(relative.x) * width));
  const int fromTop = int(std::floor(double(relative.y) * height));
  return {x, height - 1 - fromTop};
}

RecipeStroke RelativeStroke(const BrushStroke& stroke, int width, int height) {
  RecipeStroke r;
  r.mode = stroke.mode;
  r.size = float(double(stroke.size) / std::max({width, height, 1}));
  r.hardness = BrushUnit(stroke.hardness);
  r.opacity = BrushUnit(stroke.opacity);
  r.smart = stroke.smart;
  r.points.reserve(stroke.points.size());
  for (const PointI& p : stroke.points) r.points.push_back(RelativePoint(p, width, height));
  return r;
}

BrushStroke PixelStroke(const RecipeStroke& stroke, int width, int height) {
  BrushStroke b;
  b.mode = stroke.mode;
  const double size = std::nearbyint(double(stroke.size) * std::max({width, height, 1}));
  // The bounds keep the cast to int in range; NaN fails them too and gives 0.
  b.size = size > 0 && size < 1e6 ? int(size) : 0;
  b.hardness = BrushUnit(stroke.hardness);
  b.opacity = BrushUnit(stroke.opacity);
  b.smart = stroke.smart;
  b.points.reserve(stroke.points.size());
  for (const Vec2& p : stroke.points) b.points.push_back(PixelPoint(p, width, height));
  return b;
}

}  // namespace halvane
