/*
 * Derives a filter's HSV fields and the corners of its tolerance box, and searches a filter list
 * in order.
 */
#include "core/color_pack.h"

namespace halvane {

void ColorPack::SetHSB() {
  const Hsv hsv = RgbToHsv(c);
  hue = hsv.h;
  saturation = hsv.s;
  value = hsv.v;
}

Color ColorPack::GetSpreadMin() const {
  // The results may leave 0..1: saturation 0.1 with spread 0.2 gives -0.1, passed on unclamped.
  return HsvToRgb(hue - HueModificator * spread, saturation - spread, value - spread);
}

Color ColorPack::GetSpreadMax() const {
  return HsvToRgb(hue + HueModificator * spread, saturation + spread, value + spread);
}

int FirstMatch(const Hsv& pixel, const ColorPackList& filters) {
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i] && filters[i]->Matches(pixel)) return static_cast<int>(i);
  return -1;
}

}  // namespace halvane
