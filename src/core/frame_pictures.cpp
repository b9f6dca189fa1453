#include "core/frame_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/parallel_rows.h"

namespace halvane {

namespace {

// What a shape gives at a point of the unit square: the signed distance to the border between the
// areas (negative inside the colour area), or a soft colour coverage of its own.
struct ShapeSample {
  float distance = 0.f;
  std::optional<float> softColour;  // set: no border, this coverage
};

using Shape = ShapeSample (*)(float x, float y);

float Fract(float v) { return v - std::floor(v); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Smoothstep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

ShapeSample Circle(float x, float y) { return {Length(x - 0.5f, y - 0.5f) - 0.4f, {}}; }

ShapeSample Heart(float x, float y) {
  // A heart of height about 0.8, its point at the bottom, centred.
  const float k = 0.8f;
  float px = std::abs(x - 0.5f) / k, py = (y - 0.11f) / k;
  float d;
  if (py + px > 1.f) {
    d = Length(px - 0.25f, py - 0.75f) - std::sqrt(2.f) / 4.f;
  } else {
    const float m = 0.5f * std::max(px + py, 0.f);
    const float a = px * px + (py - 1.f) * (py - 1.f);
    const float b = (px - m) * (px - m) + (py - m) * (py - m);
    d = std::sqrt(std::min(a, b)) * (px - py > 0.f ? 1.f : -1.f);
  }
  return {d * k, {}};
}

ShapeSample Star(float x, float y) {
  // A five-pointed star, point up, outer radius 0.42, inner 0.42 x 0.45.
  const float r = 0.42f, rf = 0.45f;
  const float k1x = 0.809016994f, k1y = -0.587785252f;
  const float k2x = -k1x, k2y = k1y;
  float px = std::abs(x - 0.5f), py = y - 0.47f;
  float d1 = std::max(k1x * px + k1y * py, 0.f);
  px -= 2.f * d1 * k1x;
  py -= 2.f * d1 * k1y;
  float d2 = std::max(k2x * px + k2y * py, 0.f);
  px -= 2.f * d2 * k2x;
  py -= 2.f * d2 * k2y;
  px = std::abs(px);
  py -= r;
  const float bax = rf * -k1y, bay = rf * k1x - 1.f;
  const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.f, r);
  const float s = py * bax - px * bay > 0.f ? 1.f : -1.f;
  return {Length(px - bax * h, py - bay * h) * s, {}};
}

ShapeSample RoundedWindow(float x, float y) {
  const float b = 0.4f, rad = 0.1f;
  const float qx = std::abs(x - 0.5f) - b + rad, qy = std::abs(y - 0.5f) - b + rad;
  return {Length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - rad, {}};
}

ShapeSample Half(float x, float) { return {x - 0.5f, {}}; }

// Five diagonal bands a unit, so the picture tiles without a seam.
ShapeSample Stripes(float x, float y) {
  const float n = 5.f;
  const float s = Fract(n * (x + y) - 0.25f + 0.5f) - 0.5f;
  return {(std::abs(s) - 0.25f) / (n * std::sqrt(2.f)), {}};
}

// A 4 x 4 chequer of squares, tiling.
ShapeSample Squares(float x, float y) {
  const float n = 4.f;
  const float cx = Fract(x * n), cy = Fract(y * n);
  const int parity = (static_cast<int>(std::floor(x * n)) + static_cast<int>(std::floor(y * n))) & 1;
  const float edge = std::min({cx, 1.f - cx, cy, 1.f - cy}) / n;
  return {parity == 0 ? -edge : edge, {}};
}

// Dots on a 4 x 4 grid, tiling.
ShapeSample Dots(float x, float y) {
  const float n = 4.f;
  return {(Length(Fract(x * n) - 0.5f, Fract(y * n) - 0.5f) - 0.32f) / n, {}};
}

// Colour in the middle fading to grey at the edges, with no line.
ShapeSample Vignette(float x, float y) {
  return {0.f, 1.f - Smoothstep(0.2f, 0.5f, Length(x - 0.5f, y - 0.5f))};
}

struct Entry {
  std::string_view id;
  Shape shape;
};

constexpr std::array<Entry, 9> kShapes{{{"circle", Circle},
                                        {"heart", Heart},
                                        {"star", Star},
                                        {"rounded", RoundedWindow},
                                        {"half", Half},
                                        {"stripes", Stripes},
                                        {"squares", Squares},
                                        {"dots", Dots},
                                        {"vignette", Vignette}}};

constexpr std::array<std::string_view, kShapes.size()> kIds = [] {
  std::array<std::string_view, kShapes.size()> ids{};
  for (std::size_t i = 0; i < kShapes.size(); ++i) ids[i] = kShapes[i].id;
  return ids;
}();

Shape Find(std::string_view id) {
  for (const Entry& e : kShapes)
    if (e.id == id) return e.shape;
  return nullptr;
}

// Colour coverage and line coverage at the texel centre (x, y), `texel` the texel's size.
struct Areas {
  float colour;
  float line;
};
Areas Evaluate(Shape shape, float x, float y, float texel, float lineHalfWidth) {
  const ShapeSample s = shape(x, y);
  if (s.softColour) return {Clamp01(*s.softColour), 0.f};
  return {Clamp01(0.5f - s.distance / texel), Clamp01(0.5f - (std::abs(s.distance) - lineHalfWidth) / texel)};
}

// Draws every texel of a size x size picture through `texelColour`.
template <class F>
Image Draw(std::string_view id, int size, F texelColour) {
  const Shape shape = Find(id);
  if (!shape || size <= 0) return {};
  Image out(size, size, std::string(id));
  auto px = out.WritePixels32();
  const float texel = 1.f / float(size);
  // About 3.5 thousandths of a unit each side: a few pixels on a photo, and visible on an icon.
  const float lineHalfWidth = std::max(0.0035f, 0.8f * texel);
  ParallelRows(size, [&](int first, int end) {
    for (int j = first; j < end; ++j)
      for (int i = 0; i < size; ++i) {
        const float x = (float(i) + 0.5f) * texel, y = (float(j) + 0.5f) * texel;
        px[std::size_t(j) * std::size_t(size) + std::size_t(i)] = texelColour(Evaluate(shape, x, y, texel, lineHalfWidth), y);
      }
  });
  out.Apply();
  return out;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); }

}  // namespace

std::span<const std::string_view> FramePictureIds() { return kIds; }

Image DrawFramePicture(std::string_view id, int size) {
  return Draw(id, size, [](const Areas& a, float) { return Color32{Byte(a.colour), Byte(a.line), 0, 255}; });
}

Image DrawFrameIcon(std::string_view id, int size) {
  return Draw(id, size, [](const Areas& a, float y) {
    // Warm colours, orange at the bottom to gold at the top, over a mid grey.
    const float cr = 1.f, cg = 0.44f + 0.32f * y, cb = 0.26f + 0.1f * y;
    const float grey = 0.42f;
    auto mix = [&](float g, float c) {
      const float base = g + (c - g) * a.colour;
      return base + (1.f - base) * a.line;
    };
    return Color32{Byte(mix(grey, cr)), Byte(mix(grey, cg)), Byte(mix(grey, cb)), 255};
  });
}

}  // namespace halvane
