/*
 * Turns a color into a translated phrase through a chain of HSL thresholds. Transparent, white,
 * black and gray colors return early; for the rest the hue picks a base word from a table, and
 * lightness and saturation then modify it.
 */
#include "ui/spoken_color_name.h"

#include <QCoreApplication>
#include <array>

namespace halvane {

namespace {
// The names' context in the catalogue, which lupdate reads from Name::tr.
struct Name {
  Q_DECLARE_TR_FUNCTIONS(SpokenColorName)
};
}  // namespace

QString SpokenColorName(const QColor& color) {
  const QColor hsl = color.toHsl();
  const float l = hsl.lightnessF();
  const float s = hsl.hslSaturationF();
  // Tested before lightness, so a fully transparent white is "no color" and not "white".
  if (color.alphaF() < 0.05f) return Name::tr("no color");
  if (l > 0.94f) return Name::tr("white");
  if (l < 0.07f) return Name::tr("black");
  if (s < 0.12f)
    return l > 0.66f ? Name::tr("light gray") : l < 0.33f ? Name::tr("dark gray") : Name::tr("gray");

  // Hue bands in degrees, each named by where it ends.
  struct Band {
    int end;
    const char* name;
  };
  // Ends are exclusive and must ascend, because the first match wins: hue 14 is red, hue 15
  // orange. Red stands at both ends since the hue circle wraps at 0. The texts are only marked for
  // translation here; the lookup happens in the loop below.
  static constexpr std::array<Band, 11> kBands{{{15, QT_TRANSLATE_NOOP("SpokenColorName", "red")},
                                                {40, QT_TRANSLATE_NOOP("SpokenColorName", "orange")},
                                                {65, QT_TRANSLATE_NOOP("SpokenColorName", "yellow")},
                                                {80, QT_TRANSLATE_NOOP("SpokenColorName", "lime")},
                                                {160, QT_TRANSLATE_NOOP("SpokenColorName", "green")},
                                                {190, QT_TRANSLATE_NOOP("SpokenColorName", "teal")},
                                                {210, QT_TRANSLATE_NOOP("SpokenColorName", "cyan")},
                                                {250, QT_TRANSLATE_NOOP("SpokenColorName", "blue")},
                                                {285, QT_TRANSLATE_NOOP("SpokenColorName", "purple")},
                                                {335, QT_TRANSLATE_NOOP("SpokenColorName", "pink")},
                                                {360, QT_TRANSLATE_NOOP("SpokenColorName", "red")}}};
  const int hue = std::max(0, hsl.hslHue());  // -1 for a grey, handled above
  QString name;
  for (const Band& band : kBands)
    if (hue < band.end || band.end == 360) {
      name = Name::tr(band.name);
      break;
    }
  // Dark orange is what people call brown.
  if (name == Name::tr("orange") && l < 0.4f)
    name = Name::tr("brown");
  else if (l > 0.75f)
    name = Name::tr("light %1").arg(name);
  else if (l < 0.3f)
    name = Name::tr("dark %1").arg(name);
  // Comes last, so it goes in front of the lightness word: hue 0, saturation 0.2 and lightness
  // 0.25 give "grayish dark red". Brown has already used up the lightness step, so hue 30 at
  // lightness 0.2 is "brown", without "dark".
  if (s < 0.3f) name = Name::tr("grayish %1").arg(name);
  return name;
}

}  // namespace halvane
