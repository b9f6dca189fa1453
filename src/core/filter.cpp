/*
 * Derives from filters what other code needs: the corner colours of a match box, a hash, the first
 * match for a pixel, and the shader arrays, which can be read back. Both hashes feed one running
 * state, so field order is part of the result. List order is kept throughout and decides which
 * filter wins a pixel.
 */
#include "core/filter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halvane {

Color Filter::GetSpreadMin() const {
  const Hsv hsv = Hsb();
  // The match rule weighs hue by 5, so the box is a fifth as wide there: spread 0.2 reaches 0.04
  // in hue, 0.2 in saturation and value.
  return HsvToRgb(hsv.h - HueModificator * spread, hsv.s - spread, hsv.v - spread);
}

Color Filter::GetSpreadMax() const {
  const Hsv hsv = Hsb();
  return HsvToRgb(hsv.h + HueModificator * spread, hsv.s + spread, hsv.v + spread);
}

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

struct Fnv {
  std::uint64_t h = kFnvOffset;
  void Byte(std::uint8_t b) {
    h ^= b;
    h *= kFnvPrime;
  }
  void U32(std::uint32_t v) {
    // Shifts take the low byte first whatever the machine's byte order.
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float f) { U32(std::bit_cast<std::uint32_t>(f)); }
  void Rgba(const Color& c) {
    F32(c.r), F32(c.g), F32(c.b), F32(c.a);
  }
  void Add(const Filter& f) {
    Rgba(f.color);
    F32(f.spread);
    Rgba(f.destination);
    Byte(static_cast<std::uint8_t>(f.scope));
    U32(static_cast<std::uint32_t>(f.points.size()));
    for (const Vec2& p : f.points) F32(p.x), F32(p.y);
  }
};

}  // namespace

std::uint64_t FilterHash(const Filter& filter) {
  Fnv fnv;
  fnv.Add(filter);
  return fnv.h;
}

std::uint64_t FilterHash(std::span<const Filter> filters) {
  Fnv fnv;
  // This count and each filter's point count mark where the parts end, so lists of different shape
  // feed different bytes.
  fnv.U32(static_cast<std::uint32_t>(filters.size()));
  for (const Filter& f : filters) fnv.Add(f);
  return fnv.h;
}

int FirstMatch(const Hsv& pixel, std::span<const Filter> filters) {
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i].Matches(pixel)) return static_cast<int>(i);
  return -1;
}

void PackForShader(std::span<const Filter> filters, ShaderFilters& packed) {
  const std::size_t n = std::min(filters.size(), static_cast<std::size_t>(MAX_COLORS));
  for (std::size_t k = 0; k < n; ++k) {
    packed.colors[k] = filters[k].color;
    packed.destinations[k] = filters[k].destination;
    packed.spreads[k] = filters[k].spread;
    packed.onlyHere[k] = filters[k].scope == FilterScope::OnlyHere ? 1.f : 0.f;
  }
  packed.count = static_cast<int>(n);
}

FilterList FiltersFromShader(std::span<const Color> colors, std::span<const float> spreads,
                             std::span<const Color> destinations, int count) {
  FilterList filters;
  // A negative count becomes 0 before the cast, which would otherwise make it huge. Short
  // destinations don't cut the list, as the loop fills them in.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(0, count)), colors.size(), spreads.size(),
                                  static_cast<std::size_t>(MAX_COLORS)});
  for (std::size_t k = 0; k < n; ++k)
    filters.emplace_back(colors[k], spreads[k], k < destinations.size() ? destinations[k] : Color{});
  return filters;
}

}  // namespace halvane
