#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/color.h"
#include "core/vec2.h"

namespace halvane {

// A pixel position in a photo: x right, y up, row 0 at the bottom.
struct PointI {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(PointI, PointI) = default;
};

// One stroke of the manual brush, from finger down to finger up: a disc stamped at each point, in
// the order drawn; nothing is drawn between two points.
struct BrushStroke {
  enum class Mode : std::uint8_t {
    Paint,  // the Draw tool: the photo's colour shows (alpha 0)
    Erase,  // the Erase tool: grey covers it again (alpha 1)
  };
  Mode mode = Mode::Paint;
  int size = 0;  // the brush diameter in photo pixels; 0 stamps nothing
  // How far above the finger the brush was drawn, in screen pixels; the points already include it.
  float offset = 0.f;
  std::vector<PointI> points;

  friend bool operator==(const BrushStroke&, const BrushStroke&) = default;
};

// A point more than this many photo pixels from the last stamped one, on either axis, is a stray
// touch: it stamps nothing until the stroke comes back near that point.
inline constexpr int kBrushJump = 200;

// Which points of a stroke stamp: the first always; a later one only within kBrushJump of the last
// point that passed this test. Points past the photo's edge pass it too (and stamp nothing).
class BrushJumpRule {
 public:
  bool Accept(PointI p);

 private:
  PointI last_;
  bool started_ = false;
};

// Whether a stamp centred on p lands on a width x height photo at all: 0..width and 0..height, the
// far edges included.
constexpr bool BrushInPhoto(PointI p, int width, int height) {
  return p.x >= 0 && p.y >= 0 && p.x <= width && p.y <= height;
}

// The alpha a stroke of `mode` gives the pixels under it.
constexpr std::uint8_t BrushAlpha(BrushStroke::Mode mode) {
  return mode == BrushStroke::Mode::Paint ? 0 : 255;
}

// Stamps one disc of diameter d centred on pixel (px, py) into the alpha of `pixels` (a width x
// height picture), rows [firstRow, endRow) only. The disc is the square's positions (f, h) with
// (f - c)^2 + (h - c)^2 <= c^2, c = d / 2, the square's corner at (px - c, py - c); for even d it
// loses its far column and top row. Every column and row of the picture can be reached. O(d^2), colour untouched.
// Returns the square's part inside the picture (clipped to the rows): what to upload.
RectI StampBrush(std::span<Color32> pixels, int width, int height, int d, PointI p, std::uint8_t alpha,
                 int firstRow, int endRow);
inline RectI StampBrush(std::span<Color32> pixels, int width, int height, int d, PointI p,
                        std::uint8_t alpha) {
  return StampBrush(pixels, width, height, d, p, alpha, 0, height);
}

// Replays strokes drawn on a photo of strokeWidth x strokeHeight onto the alpha of `pixels`, a mask
// of width x height, in order. The mask may have any size: points and brush scale by the ratio of
// the widths (the heights for y); which points stamp is decided at the strokes' own size, so every
// size stamps the same points. At the strokes' own size this is exactly what painting them live
// gave. Rows are split across up to `threads` threads (0: one a usable CPU).
void ReplayStrokes(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight,
                   std::span<Color32> pixels, int width, int height, int threads = 0);

}  // namespace halvane
