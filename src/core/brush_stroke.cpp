#include "core/brush_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/parallel_rows.h"

namespace halvane {

bool BrushJumpRule::Accept(PointI p) {
  if (started_ && (std::abs(last_.x - p.x) > kBrushJump || std::abs(last_.y - p.y) > kBrushJump))
    return false;
  started_ = true;
  last_ = p;
  return true;
}

RectI StampBrush(std::span<Color32> pixels, int width, int height, int d, PointI p, std::uint8_t alpha,
                 int firstRow, int endRow) {
  if (d <= 0) return {};
  const int c = d / 2;
  const int x0 = p.x - c, y0 = p.y - c;
  // The square, inside the picture (its first column and row included) and within the rows asked for.
  const int left = std::max(x0, 0), right = std::min(x0 + d, width);
  const int bottom = std::max({y0, 0, firstRow}), top = std::min({y0 + d, height, endRow});
  if (left >= right || bottom >= top) return {};
  for (int y = bottom; y < top; ++y) {
    const int dy = y - p.y;
    const int reach2 = c * c - dy * dy;
    if (reach2 < 0) continue;
    // The widest r with r * r <= reach2, exactly.
    int r = static_cast<int>(std::sqrt(double(reach2)));
    while (r * r > reach2) --r;
    while ((r + 1) * (r + 1) <= reach2) ++r;
    const int from = std::max(p.x - r, left), to = std::min(p.x + r + 1, right);
    Color32* row = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = from; x < to; ++x) row[x].a = alpha;
  }
  return {left, bottom, right - left, top - bottom};
}

namespace {

// Strokes of one size on a picture of another. A disc of either parity is centred on its pixel's
// middle, and its radius is c = d / 2 (an even one only loses two pixels to the square). So the
// centre scales to x' = floor((x + 0.5) * k), the radius to round(c * k), and the scaled disc is the
// odd one of that radius, which is whole.
struct Scale {
  double kx = 1.0, ky = 1.0;
  bool same = true;
  PointI Point(PointI p) const {
    if (same) return p;
    return {static_cast<int>(std::floor((p.x + 0.5) * kx)), static_cast<int>(std::floor((p.y + 0.5) * ky))};
  }
  int Size(int d) const {
    if (same || d <= 0) return d;
    return 2 * static_cast<int>(std::lround((d / 2) * kx)) + 1;
  }
};

void ReplayRows(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight, const Scale& scale,
                std::span<Color32> pixels, int width, int height, int firstRow, int endRow) {
  for (const BrushStroke& stroke : strokes) {
    const int d = scale.Size(stroke.size);
    const std::uint8_t alpha = BrushAlpha(stroke.mode);
    // A disc reaches c rows either way of its centre: skip those that miss the rows here.
    const int reach = d / 2 + 1;
    BrushPath path;
    for (const PointI p : stroke.points) {
      path.Next(p, stroke.size, [&](PointI centre) {
        if (!BrushInPhoto(centre, strokeWidth, strokeHeight)) return;
        const PointI q = scale.Point(centre);
        if (q.y + reach < firstRow || q.y - reach >= endRow) return;
        StampBrush(pixels, width, height, d, q, alpha, firstRow, endRow);
      });
    }
  }
}

}  // namespace

void ReplayStrokes(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight,
                   std::span<Color32> pixels, int width, int height, int threads) {
  if (strokes.empty() || width <= 0 || height <= 0 || strokeWidth <= 0 || strokeHeight <= 0) return;
  if (pixels.size() != static_cast<std::size_t>(width) * height) return;
  Scale scale;
  scale.same = width == strokeWidth && height == strokeHeight;
  scale.kx = double(width) / strokeWidth;
  scale.ky = double(height) / strokeHeight;
  // Each band of rows replays every stroke in order over its own rows, so the bands never meet and
  // the order of the strokes holds within each.
  ParallelRows(
      height,
      [&](int firstRow, int endRow) {
        ReplayRows(strokes, strokeWidth, strokeHeight, scale, pixels, width, height, firstRow, endRow);
      },
      64, threads);
}

}  // namespace halvane
