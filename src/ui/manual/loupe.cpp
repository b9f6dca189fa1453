#include "ui/manual/loupe.h"

#include <algorithm>

#include "core/splash_grey_reference.h"

namespace halvane {

namespace {

// The centre's coordinate that keeps a loupe of radius r inside [0, length], or the middle when it
// cannot.
double Inside(double v, double r, double length) { return length < 2 * r ? length / 2 : std::clamp(v, r, length - r); }

}  // namespace

LoupePlacement PlaceLoupe(QPointF brush, QPointF finger, QSizeF area, double diameter, double gap) {
  const double r = diameter / 2;
  const double w = area.width(), h = area.height();
  const double top = std::min(brush.y(), finger.y()), bottom = std::max(brush.y(), finger.y());
  // Above: the usual place, out of the hand's way.
  if (top - gap - diameter >= 0) return {{Inside(brush.x(), r, w), top - gap - r}, LoupeSide::Above};
  // Near the top edge: beside the brush and the finger, on the side with more room.
  const double left = std::min(brush.x(), finger.x()) - gap - r;
  const double right = std::max(brush.x(), finger.x()) + gap + r;
  const bool leftFits = left - r >= 0, rightFits = right + r <= w;
  const bool preferLeft = brush.x() >= w / 2;
  const double y = Inside(brush.y(), r, h);
  if (leftFits && (preferLeft || !rightFits)) return {{left, y}, LoupeSide::Left};
  if (rightFits) return {{right, y}, LoupeSide::Right};
  // A narrow area: under the finger.
  return {{Inside(brush.x(), r, w), Inside(bottom + gap + r, r, h)}, LoupeSide::Below};
}

ImagePtr LoupeSpot(const Image& working, int centreX, int centreY, int across) {
  if (across <= 0 || working.IsEmpty() || !working.HasPixels()) return nullptr;
  const int W = working.Width(), H = working.Height();
  const std::vector<Color32>& src = working.Pixels32();
  std::vector<Color32> px(static_cast<std::size_t>(across) * across, Color32{24, 24, 24, 255});
  const int x0 = centreX - across / 2, y0 = centreY - across / 2;
  for (int y = 0; y < across; ++y)
    for (int x = 0; x < across; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx >= 0 && sy >= 0 && sx < W && sy < H) px[static_cast<std::size_t>(y) * across + x] = src[static_cast<std::size_t>(sy) * W + sx];
      else px[static_cast<std::size_t>(y) * across + x].a = 0;  // dark, and opaque after the composite
    }
  ImagePtr spot = Image::FromPixels(across, across, std::move(px), "loupe");
  if (!spot) return nullptr;
  SplashCompositeInPlace(*spot);
  // The circle: what lies outside it is not the loupe's.
  const double c = (across - 1) / 2.0, r2 = (across / 2.0) * (across / 2.0);
  const std::span<Color32> out = spot->PixelsInPlace();
  for (int y = 0; y < across; ++y)
    for (int x = 0; x < across; ++x)
      if ((x - c) * (x - c) + (y - c) * (y - c) > r2) out[static_cast<std::size_t>(y) * across + x] = {0, 0, 0, 0};
  spot->MarkWritten({0, 0, across, across});
  spot->Apply();
  return spot;
}

}  // namespace halvane
