#pragma once

namespace halvane {

// A point or size in two floats: screen pixels, canvas units or image pixels, by context.
struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

// The size of a w x h picture shown as wide as `width`, unless that makes it `maxHeight` or
// taller: then `maxHeight` high. w and h must be positive.
constexpr Vec2 FitToWidth(float w, float h, float width, float maxHeight) {
  const float height = h / (w / width);
  if (height >= maxHeight) return {w / (h / maxHeight), maxHeight};
  return {width, height};
}

// An integer rectangle of pixels; x, y is the bottom-left pixel (row 0 at the bottom).
struct RectI {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  constexpr int Right() const { return x + width; }
  constexpr int Top() const { return y + height; }
  friend constexpr bool operator==(const RectI&, const RectI&) = default;

  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr RectI United(const RectI& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    const int l = x < o.x ? x : o.x, b = y < o.y ? y : o.y;
    const int r = Right() > o.Right() ? Right() : o.Right(), t = Top() > o.Top() ? Top() : o.Top();
    return {l, b, r - l, t - b};
  }
};

}  // namespace halvane
