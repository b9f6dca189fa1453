#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/color.h"
#include "core/filter.h"
#include "core/vec2.h"

namespace halvane {

// A pixel position in a photo: x right, y up, row 0 at the bottom.
struct PointI {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(PointI, PointI) = default;
};

// One stroke of the manual brush, from finger down to finger up: the points in the order drawn. The
// brush is continuous: between two points it lays discs close enough to leave no gap (BrushPath).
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
  // The part of the disc's radius at full strength, 0..1; over the rest the brush fades out.
  float hardness = 1.f;
  // How far, 0..1, the stroke moves the alpha toward its target: overlapping discs of one stroke
  // never go further.
  float opacity = 1.f;
  // The smart brush: only pixels near the colour under the stroke's first disc change (SmartSpread).
  bool smart = false;

  // The hard, opaque, ordinary brush, which a plain disc write paints.
  bool IsPlain() const { return hardness >= 1.f && opacity >= 1.f && !smart; }

  friend bool operator==(const BrushStroke&, const BrushStroke&) = default;
};

// A hardness or opacity as a stroke keeps it: clamped to 0..1, anything not a number the default 1.
inline float BrushUnit(float v) { return v >= 0.f ? (v <= 1.f ? v : 1.f) : (v < 0.f ? 0.f : 1.f); }

// How far, in the match rule's distance, a pixel may lie from the smart brush's reference colour and
// still change: the spread of the first filter that the reference matches (the colour the user
// touched is that filter's), or InitialSpread when none does.
float SmartSpread(const Hsv& reference, std::span<const Filter> filters);

// Whether the smart brush changes a pixel of colour c: the match rule against the reference.
bool SmartKeeps(Color32 c, const Hsv& reference, float spread);

// The soft disc's strength at squared distance dist2 from its centre, for radius c (d / 2) and a
// hardness: 255 out to hardness of the radius, falling smoothly to 0 at the disc's rim (half a
// pixel past c), so the last ring keeps a trace.
std::uint8_t BrushWeight(int dist2, int c, float hardness);

// The alpha a pixel gets from a stroke that reached it with strength `weight` (the most of its
// discs), starting from `base`: `opacity` x weight of the way to `target`.
inline std::uint8_t BrushBlend(std::uint8_t base, std::uint8_t target, float opacity, std::uint8_t weight) {
  const float k = opacity * (float(weight) * (1.f / 255.f));
  // Never below 0: a plain + 0.5 rounds it, without a library call.
  return static_cast<std::uint8_t>(float(base) + (float(target) - float(base)) * k + 0.5f);
}

// A point more than this many photo pixels from the last stamped one, on either axis, is a stray
// touch: it stamps nothing until the stroke comes back near that point.
inline constexpr int kBrushJump = 200;

// Which points of a stroke stamp: the first always; a later one only within kBrushJump of the last
// point that passed this test. Points past the photo's edge pass it too (and stamp nothing).
class BrushJumpRule {
 public:
  bool Accept(PointI p);
  // The last point that passed; meaningful once Started().
  PointI Last() const { return last_; }
  bool Started() const { return started_; }

 private:
  PointI last_;
  bool started_ = false;
};

// How far apart, at most, the discs of a brush of diameter d lie along a stroke: a quarter of the
// diameter, so a fast swipe (points 25 pixels apart, say) paints a line, not a row of dots. The
// smallest brushes step a pixel at a time.
inline double BrushSpacing(int d) { return d / 4.0; }

// Calls stamp(centre) for each disc the segment from `from` to `to` lays, `from` excluded and `to`
// last: centres on the segment, rounded to pixels, with no two consecutive ones more than
// BrushSpacing(d) apart (one pixel's diagonal for brushes under 10 pixels). from == to lays `to` alone.
template <class F>
void ForEachSegmentStamp(PointI from, PointI to, int d, F&& stamp);

// A stroke's path as the brush follows it: the jump rule, then the segment from the last point that
// passed it to the new one. The first point lays one disc; a jump lays none. Live painting and the
// replay both walk a stroke through this, so they stamp the same discs.
class BrushPath {
 public:
  // Calls stamp(centre) for every disc point p adds to a stroke of diameter d (in the stroke's own
  // pixels); the caller decides which centres land on the photo (BrushInPhoto).
  template <class F>
  void Next(PointI p, int d, F&& stamp) {
    const bool started = jumps_.Started();
    const PointI from = jumps_.Last();
    if (!jumps_.Accept(p)) return;
    if (!started) {
      stamp(p);
      return;
    }
    ForEachSegmentStamp(from, p, d, stamp);
  }

 private:
  BrushJumpRule jumps_;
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
// of width x height, in order, each along its BrushPath. The mask may have any size: points and
// brush scale by the ratio of the widths (the heights for y); which discs stamp is decided at the
// strokes' own size, so every size stamps the same discs. At the strokes' own size this is exactly what painting them live
// gave. Rows are split across up to `threads` threads (0: one a usable CPU).
// Smart strokes take their spread from `filters` (SmartSpread) and their reference colour from
// `pixels` themselves: the mean colour, at this size, of the stroke-size pixel under the first disc
// that lands on the photo, so every size compares with the same colour.
void ReplayStrokes(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight,
                   std::span<Color32> pixels, int width, int height, std::span<const Filter> filters,
                   int threads = 0);
inline void ReplayStrokes(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight,
                          std::span<Color32> pixels, int width, int height, int threads = 0) {
  ReplayStrokes(strokes, strokeWidth, strokeHeight, pixels, width, height, {}, threads);
}

// One stroke painted live, disc by disc, on its own picture: after any number of discs the alpha is
// what ReplayStrokes gives the stroke's discs so far. A soft, translucent or smart stroke keeps,
// per pixel, its alpha before the stroke and the most strength any disc gave it, so discs that
// overlap do not add up; a plain one writes the disc alone.
class StrokePainter {
 public:
  // A new stroke of `brush`'s mode, size, hardness, opacity and smartness (its points are not read)
  // on a width x height picture; the smart brush's spread comes from `filters`.
  void Begin(const BrushStroke& brush, int width, int height, std::span<const Filter> filters);
  // One disc centred on p (on the picture: BrushInPhoto); returns the square that changed.
  RectI Dab(std::span<Color32> pixels, PointI p);
  // Lets the stroke's per-pixel records go (they stay allocated for the next one).
  void End();
  // End, and their memory goes too.
  void Release() {
    End();
    std::vector<std::uint8_t>().swap(base_);
    std::vector<std::uint8_t>().swap(weight_);
    std::vector<std::uint8_t>().swap(state_);
  }

 private:
  BrushStroke brush_;
  int width_ = 0, height_ = 0;
  FilterList filters_;
  bool referenced_ = false;
  Hsv reference_;
  float spread_ = InitialSpread;
  // Per pixel: its alpha before the stroke, the most strength a disc gave it, and its state: 0 not
  // reached yet, 1 moving with the discs, 2 done (left alone by the smart brush, or reached by a
  // hard one, which moves it all the way at once).
  std::vector<std::uint8_t> base_, weight_, state_;
  std::vector<std::uint8_t> discWeights_;  // BrushWeight by squared distance, for a soft brush
  RectI touched_;
};

template <class F>
void ForEachSegmentStamp(PointI from, PointI to, int d, F&& stamp) {
  const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Rounding moves each centre by up to half a pixel on each axis, so the exact steps are shorter by
  // that much twice.
  const double step = std::max(1.0, BrushSpacing(d) - 1.5);
  const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    stamp(PointI{static_cast<int>(std::floor(from.x + dx * t + 0.5)),
                 static_cast<int>(std::floor(from.y + dy * t + 0.5))});
  }
  stamp(to);
}

}  // namespace halvane
