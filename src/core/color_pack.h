#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/hsv.h"
#include "core/match_rule.h"

namespace halvane {

// Bounds of the colour filters, one definition for every studio and screen.
inline constexpr float InitialSpread = 0.2f;  // spread of a new filter
inline constexpr float MinSpread = 0.05f;     // the spread slider's ends
inline constexpr float MaxSpread = 0.4f;
inline constexpr int MAX_COLORS = 25;         // most filters at once; length of every shader filter array
inline constexpr int MAX_IMAGE_SIZE = 1920;   // largest side of a photo brought in

// One colour filter: a colour picked from the photo, its tolerance (spread) and, in the swap mode,
// a destination colour. Shared by reference (ColorPackPtr) between a screen's row and the studio's
// list, so a spread changed in the row is the studio's at once.
class ColorPack {
 public:
  // Scale of the hue axis against saturation and value.
  static constexpr float HueModificator = 0.2f;

  ColorPack(const Color& c, float spread) : ColorPack(c, spread, Color{}) {}
  ColorPack(const Color& c, float spread, const Color& dest) : c(c), dest(dest), spread(spread) { SetHSB(); }

  // The corners of the box around the match region (outside the region itself), alpha 1.
  Color GetSpreadMin() const;
  Color GetSpreadMax() const;

  // Whether a pixel of this hue, saturation and value matches, by the match rule (match_rule.h):
  // the weighted distance (5 dH)^2 + dS^2 + dV^2 is at most spread^2, dH taken round the circle.
  bool Matches(const Hsv& pixel) const { return MatchRule(pixel, Hsb(), spread); }
  Hsv Hsb() const { return {hue, saturation, value}; }

  const Color c;  // the picked colour, never changed
  Color dest;
  float spread = InitialSpread;
  float hue = 0.f;
  float saturation = 0.f;
  float value = 0.f;

 private:
  void SetHSB();
};

using ColorPackPtr = std::shared_ptr<ColorPack>;
using ColorPackList = std::vector<ColorPackPtr>;

// First filter of the list (in order) that the pixel matches; -1 when none does.
int FirstMatch(const Hsv& pixel, const ColorPackList& filters);

}  // namespace halvane
