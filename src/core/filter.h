#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/color.h"
#include "core/hsv.h"
#include "core/match_rule.h"
#include "core/vec2.h"

namespace halvane {

// Bounds of the colour filters, one definition for every studio and screen.
inline constexpr float InitialSpread = 0.2f;  // spread of a new filter
inline constexpr float MinSpread = 0.05f;     // the spread slider's ends
inline constexpr float MaxSpread = 0.4f;
inline constexpr int MAX_COLORS = 25;         // most filters at once; length of every shader filter array
inline constexpr int MAX_IMAGE_SIZE = 1920;   // largest side of a photo brought in

inline constexpr int kMaxFilterPoints = 64;  // most touched points a filter holds

// Where a filter applies: everywhere in the photo, or only in the regions of its touched points.
enum class FilterScope : std::uint8_t { Everywhere, OnlyHere };

// One colour filter as a value: the colour picked from the photo, its tolerance (spread), the
// colour it becomes where the mode recolours (swap; unused elsewhere), and where it applies. This
// one type goes from a screen's row to the studio, the shaders (PackForShader), the bakes and the
// saved recipe. Equality covers every field, so anything cached for a list of filters (the cleaned
// mask) is made again when any of them changes.
struct Filter {
  // Scale of the hue axis against saturation and value.
  static constexpr float HueModificator = 0.2f;

  Filter() = default;
  Filter(const Color& color, float spread = InitialSpread, const Color& destination = {})
      : color(color), spread(spread), destination(destination) {}

  Color color{};
  float spread = InitialSpread;
  Color destination{};
  FilterScope scope = FilterScope::Everywhere;
  // The points the user touched, as fractions of the photo's width and height from its top-left
  // corner (pixel centres: (x + 0.5) / W), so they hold at any size of the photo.
  std::vector<Vec2> points;

  Hsv Hsb() const { return RgbToHsv(color); }
  // Whether a pixel of this hue, saturation and value matches, by the match rule (match_rule.h):
  // the weighted distance (5 dH)^2 + dS^2 + dV^2 is at most spread^2, dH taken round the circle.
  bool Matches(const Hsv& pixel) const { return MatchRule(pixel, Hsb(), spread); }
  // The corners of the box around the match region (outside the region itself), alpha 1.
  Color GetSpreadMin() const;
  Color GetSpreadMax() const;

  friend bool operator==(const Filter&, const Filter&) = default;
};

using FilterList = std::vector<Filter>;

// A hash of every field, stable across runs, builds and machines: FNV-1a (64 bits) over the
// fields in declaration order, each float as its IEEE bits in little-endian order, the point count
// before the points. Equal filters hash equal; a list hashes its filters in order.
std::uint64_t FilterHash(const Filter& filter);
std::uint64_t FilterHash(std::span<const Filter> filters);

// First filter of the list (in order) that the pixel matches; -1 when none does.
int FirstMatch(const Hsv& pixel, std::span<const Filter> filters);

// The filters as the shaders take them: uniform arrays of MAX_COLORS entries (the first `count`
// used) and the count. The one place filters are packed for a material.
struct ShaderFilters {
  std::array<Color, MAX_COLORS> colors{};
  std::array<Color, MAX_COLORS> destinations{};
  std::array<float, MAX_COLORS> spreads{};
  // 1 where the filter applies only in its regions (the mask's owner byte says where), else 0.
  std::array<float, MAX_COLORS> onlyHere{};
  int count = 0;
};
// Writes the first MAX_COLORS filters and their count into `into`; entries past the count keep
// what they held (the shaders never read them).
void PackForShader(std::span<const Filter> filters, ShaderFilters& into);

// The other way, for checks against what a material holds: the first `count` entries of its
// arrays as filters (a missing destination is black).
FilterList FiltersFromShader(std::span<const Color> colors, std::span<const float> spreads,
                             std::span<const Color> destinations, int count);

}  // namespace halvane
