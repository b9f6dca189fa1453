#include "core/brush_stroke.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/hsv4.h"
#include "core/parallel_rows.h"

namespace halvane {

bool BrushJumpRule::Accept(PointI p) {
  if (started_ && (std::abs(last_.x - p.x) > kBrushJump || std::abs(last_.y - p.y) > kBrushJump))
    return false;
  started_ = true;
  last_ = p;
  return true;
}

namespace {

// Calls f(y, from, to) for each row of the disc of diameter d at p inside the picture and rows
// [firstRow, endRow), its pixels [from, to): the pixels a stamp covers. Returns
// their square, clipped.
template <class F>
RectI ForEachDiscRow(int width, int height, int d, PointI p, int firstRow, int endRow, F&& f) {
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
    if (from < to) f(y, from, to);
  }
  return {left, bottom, right - left, top - bottom};
}

}  // namespace

RectI StampBrush(std::span<Color32> pixels, int width, int height, int d, PointI p, std::uint8_t alpha,
                 int firstRow, int endRow) {
  return ForEachDiscRow(width, height, d, p, firstRow, endRow, [&](int y, int from, int to) {
    Color32* row = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = from; x < to; ++x) row[x].a = alpha;
  });
}

float SmartSpread(const Hsv& reference, std::span<const Filter> filters) {
  const int i = FirstMatch(reference, filters);
  return i >= 0 ? filters[static_cast<std::size_t>(i)].spread : InitialSpread;
}

bool SmartKeeps(Color32 c, const Hsv& reference, float spread) {
  // The value's part of the distance alone rules out most pixels across an edge, without the hue.
  const float v = Color::FromByte(std::max({c.r, c.g, c.b}));
  const float dv = v - reference.v;
  if (dv * dv > spread * spread) return false;
  // So does the saturation's, without a division: (s - s0) v, with a margin far above the rounding,
  // so only pixels surely outside are ruled out here.
  const float sv = (v - Color::FromByte(std::min({c.r, c.g, c.b}))) - reference.s * v;
  const float limit = (spread + 1e-4f) * v;
  if (sv > limit || sv < -limit) return false;
  return MatchRule(RgbToHsv(Color::From32(c)), reference, spread);
}

std::uint8_t BrushWeight(int dist2, int c, float hardness) {
  const float rim = float(c) + 0.5f;
  const float inner = hardness * rim;
  const float d = std::sqrt(float(dist2));
  if (d <= inner) return 255;
  const float t = std::min(1.f, (d - inner) / (rim - inner));
  return Color::ToByte(1.f - t * t * (3.f - 2.f * t));
}

namespace {

// The same pixel by pixel: f(x, y, dist2), dist2 the squared distance from p.
template <class F>
RectI ForEachDiscPixel(int width, int height, int d, PointI p, int firstRow, int endRow, F&& f) {
  return ForEachDiscRow(width, height, d, p, firstRow, endRow, [&](int y, int from, int to) {
    const int dy = y - p.y;
    for (int x = from; x < to; ++x) f(x, y, (x - p.x) * (x - p.x) + dy * dy);
  });
}

// Where a smart stroke looks for its colour: the first of its discs that lands on the photo, in the
// stroke's own pixels; false when none does.
bool FirstDiscInPhoto(const BrushStroke& stroke, int width, int height, PointI* at) {
  BrushPath path;
  bool found = false;
  for (const PointI p : stroke.points) {
    path.Next(p, stroke.size, [&](PointI centre) {
      if (!found && BrushInPhoto(centre, width, height)) {
        found = true;
        *at = centre;
      }
    });
    if (found) return true;
  }
  return false;
}

// The mean colour of the pixels of a width x height picture that lie under pixel `at` of the
// stroke's picture, which is kx x ky times smaller (the far edges, which the brush may touch, count
// as the last column and row).
Hsv ReferenceColour(std::span<const Color32> pixels, int width, int height, PointI at, double kx, double ky) {
  const auto span = [](int v, double k, int n, int* from, int* to) {
    *from = std::clamp(static_cast<int>(std::floor(v * k)), 0, n - 1);
    *to = std::clamp(static_cast<int>(std::floor((v + 1) * k)), *from + 1, n);
  };
  int x0, x1, y0, y1;
  span(at.x, kx, width, &x0, &x1);
  span(at.y, ky, height, &y0, &y1);
  // One pixel (the stroke's own size, or a smaller one) is read exactly as the live brush reads it.
  if (x1 - x0 == 1 && y1 - y0 == 1) return RgbToHsv(Color::From32(pixels[static_cast<std::size_t>(y0) * width + x0]));
  double r = 0, g = 0, b = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color32 c = pixels[static_cast<std::size_t>(y) * width + x];
      r += c.r, g += c.g, b += c.b;
    }
  const double n = double(x1 - x0) * (y1 - y0) * 255.0;
  return RgbToHsv(float(r / n), float(g / n), float(b / n));
}

// What a stroke that is not plain compares with, worked out once before the rows are split.
struct StrokeLook {
  // Where the discs land at the size replayed (a soft, translucent or smart stroke): its strengths
  // are kept for this rectangle alone.
  RectI reach;
  Hsv reference;
  float spread = InitialSpread;
};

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

void ReplayRows(std::span<const BrushStroke> strokes, std::span<const StrokeLook> looks, int strokeWidth,
                int strokeHeight, const Scale& scale, std::span<Color32> pixels, int width, int height,
                int firstRow, int endRow) {
  // The most strength any disc of the stroke gave each pixel of its rectangle in these rows.
  std::vector<std::uint8_t> weight;
  for (std::size_t s = 0; s < strokes.size(); ++s) {
    const BrushStroke& stroke = strokes[s];
    const int d = scale.Size(stroke.size);
    const std::uint8_t alpha = BrushAlpha(stroke.mode);
    // A disc reaches c rows either way of its centre: skip those that miss the rows here.
    const int reach = d / 2 + 1;
    const bool plain = stroke.IsPlain();
    RectI area;  // the stroke's rectangle within these rows
    if (!plain) {
      const RectI& r = looks[s].reach;
      const int bottom = std::max(r.y, firstRow), top = std::min(r.Top(), endRow);
      if (r.IsEmpty() || bottom >= top) continue;
      area = {r.x, bottom, r.width, top - bottom};
      weight.assign(static_cast<std::size_t>(area.width) * area.height, 0);
    }
    const auto weightAt = [&](int x, int y) -> std::uint8_t& {
      return weight[static_cast<std::size_t>(y - area.y) * area.width + (x - area.x)];
    };
    const float hardness = BrushUnit(stroke.hardness);
    RectI box;
    BrushPath path;
    for (const PointI p : stroke.points) {
      path.Next(p, stroke.size, [&](PointI centre) {
        if (!BrushInPhoto(centre, strokeWidth, strokeHeight)) return;
        const PointI q = scale.Point(centre);
        if (q.y + reach < firstRow || q.y - reach >= endRow) return;
        if (plain) {
          StampBrush(pixels, width, height, d, q, alpha, firstRow, endRow);
          return;
        }
        const int c = d / 2;
        box = box.United(ForEachDiscPixel(width, height, d, q, firstRow, endRow, [&](int x, int y, int dist2) {
          std::uint8_t& w = weightAt(x, y);
          w = std::max(w, BrushWeight(dist2, c, hardness));
        }));
      });
    }
    if (plain || box.IsEmpty()) continue;
    // The stroke's discs are all laid: each pixel they reached moves once, by its strongest.
    const StrokeLook& look = looks[s];
    const float opacity = BrushUnit(stroke.opacity);
    for (int y = box.y; y < box.Top(); ++y) {
      Color32* row = pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = box.x; x < box.Right(); ++x) {
        const std::uint8_t w = weightAt(x, y);
        if (w == 0 || row[x].a == alpha) continue;
        if (!stroke.smart || SmartKeeps(row[x], look.reference, look.spread))
          row[x].a = BrushBlend(row[x].a, alpha, opacity, w);
      }
    }
  }
}

}  // namespace

void ReplayStrokes(std::span<const BrushStroke> strokes, int strokeWidth, int strokeHeight,
                   std::span<Color32> pixels, int width, int height, std::span<const Filter> filters,
                   int threads) {
  if (strokes.empty() || width <= 0 || height <= 0 || strokeWidth <= 0 || strokeHeight <= 0) return;
  if (pixels.size() != static_cast<std::size_t>(width) * height) return;
  Scale scale;
  scale.same = width == strokeWidth && height == strokeHeight;
  scale.kx = double(width) / strokeWidth;
  scale.ky = double(height) / strokeHeight;
  // The smart strokes' colours, before any stroke writes (strokes change alpha alone, so a later
  // stroke's colour is the same read now).
  std::vector<StrokeLook> looks(strokes.size());
  for (std::size_t s = 0; s < strokes.size(); ++s) {
    if (strokes[s].IsPlain()) continue;
    const int d = scale.Size(strokes[s].size);
    BrushPath path;
    for (const PointI p : strokes[s].points)
      path.Next(p, strokes[s].size, [&](PointI centre) {
        if (!BrushInPhoto(centre, strokeWidth, strokeHeight) || d <= 0) return;
        const PointI q = scale.Point(centre);
        const int x0 = std::max(q.x - d / 2, 0), y0 = std::max(q.y - d / 2, 0);
        const int x1 = std::min(q.x - d / 2 + d, width), y1 = std::min(q.y - d / 2 + d, height);
        if (x0 < x1 && y0 < y1) looks[s].reach = looks[s].reach.United({x0, y0, x1 - x0, y1 - y0});
      });
    PointI at;
    if (!strokes[s].smart || !FirstDiscInPhoto(strokes[s], strokeWidth, strokeHeight, &at)) continue;
    looks[s].reference = ReferenceColour(pixels, width, height, at, scale.kx, scale.ky);
    looks[s].spread = SmartSpread(looks[s].reference, filters);
  }
  // Each band of rows replays every stroke in order over its own rows, so the bands never meet and
  // the order of the strokes holds within each.
  ParallelRows(
      height,
      [&](int firstRow, int endRow) {
        ReplayRows(strokes, looks, strokeWidth, strokeHeight, scale, pixels, width, height, firstRow, endRow);
      },
      64, threads);
}

}  // namespace halvane

namespace halvane {

void StrokePainter::Begin(const BrushStroke& brush, int width, int height, std::span<const Filter> filters) {
  End();
  brush_ = brush;
  brush_.points.clear();
  brush_.hardness = BrushUnit(brush.hardness);
  brush_.opacity = BrushUnit(brush.opacity);
  width_ = width;
  height_ = height;
  filters_.assign(filters.begin(), filters.end());
  referenced_ = false;
  // A soft disc's strengths by squared distance, worked out once for the stroke.
  discWeights_.clear();
  if (brush_.hardness < 1.f && brush_.size > 0) {
    const int c = brush_.size / 2;
    discWeights_.resize(static_cast<std::size_t>(c) * c + 1);
    for (int d2 = 0; d2 <= c * c; ++d2) discWeights_[static_cast<std::size_t>(d2)] = BrushWeight(d2, c, brush_.hardness);
  }
  const std::size_t n = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
  if (!brush_.IsPlain() && base_.size() != n) {
    base_.assign(n, 0);
    weight_.assign(n, 0);
    state_.assign(n, 0);
  }
}

RectI StrokePainter::Dab(std::span<Color32> pixels, PointI p) {
  if (pixels.size() != static_cast<std::size_t>(width_) * height_ || width_ <= 0) return {};
  const std::uint8_t alpha = BrushAlpha(brush_.mode);
  if (brush_.IsPlain()) return StampBrush(pixels, width_, height_, brush_.size, p, alpha);
  if (brush_.smart && !referenced_) {
    reference_ = ReferenceColour(pixels, width_, height_, p, 1.0, 1.0);
    spread_ = SmartSpread(reference_, filters_);
    referenced_ = true;
  }
  if (brush_.hardness >= 1.f) {
    // A hard brush gives every pixel of the disc its whole strength: once reached, a pixel is done,
    // and later discs pass over it eight at a time.
    const RectI square = ForEachDiscRow(width_, height_, brush_.size, p, 0, height_, [&](int y, int from, int to) {
      std::uint8_t* state = state_.data() + static_cast<std::size_t>(y) * width_;
      Color32* row = pixels.data() + static_cast<std::size_t>(y) * width_;
      for (int x = from; x < to;) {
        if (x + 8 <= to) {
          std::uint64_t v;
          std::memcpy(&v, state + x, 8);
          // No byte of the eight is 0.
          if (((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) == 0) {
            x += 8;
            continue;
          }
        }
        if (state[x] != 0) {
          ++x;
          continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
          if (brush_.smart && x + 4 <= to) {
            // Four colours tested at once, each lane the match rule's own answer.
            I4 packed;
            std::memcpy(&packed, row + x, sizeof(I4));
            const Hsv4 hsv = RgbToHsv4(packed);
            const I4 keeps = MatchDistance2x4(hsv, F4{} + reference_.h, F4{} + reference_.s, F4{} + reference_.v) <=
                             spread_ * spread_;
            for (int j = 0; j < 4; ++j, ++x) {
              if (state[x] != 0) continue;
              state[x] = 2;
              if (row[x].a != alpha && keeps[j]) row[x].a = BrushBlend(row[x].a, alpha, brush_.opacity, 255);
            }
            continue;
          }
        }
        state[x] = 2;
        // A pixel at the stroke's alpha already stays there whatever its colour.
        if (row[x].a != alpha && (!brush_.smart || SmartKeeps(row[x], reference_, spread_)))
          row[x].a = BrushBlend(row[x].a, alpha, brush_.opacity, 255);
        ++x;
      }
    });
    touched_ = touched_.United(square);
    return square;
  }
  const RectI square = ForEachDiscPixel(width_, height_, brush_.size, p, 0, height_, [&](int x, int y, int dist2) {
    const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    std::uint8_t state = state_[i];
    if (state == 0) {
      base_[i] = pixels[i].a;
      // At the stroke's alpha already, it stays there whatever its colour.
      state = pixels[i].a != alpha && (!brush_.smart || SmartKeeps(pixels[i], reference_, spread_)) ? 1 : 2;
      state_[i] = state;
    }
    if (state == 2) return;
    const std::uint8_t w = discWeights_[static_cast<std::size_t>(dist2)];
    if (w <= weight_[i]) return;
    weight_[i] = w;
    pixels[i].a = BrushBlend(base_[i], alpha, brush_.opacity, w);
  });
  touched_ = touched_.United(square);
  return square;
}

void StrokePainter::End() {
  for (int y = touched_.y; y < touched_.Top(); ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * width_ + touched_.x;
    std::fill_n(state_.begin() + from, touched_.width, 0);
    std::fill_n(weight_.begin() + from, touched_.width, 0);
  }
  touched_ = {};
}

}  // namespace halvane
