#include "ui/spoken_color_name.h"

#include <QCoreApplication>
#include <array>

namespace halvane {

QString SpokenColorName(const QColor& color) {
  const QColor hsl = color.toHsl();
  const float l = hsl.lightnessF();
  const float s = hsl.hslSaturationF();
  auto tr = [](const char* text) { return QCoreApplication::translate("SpokenColorName", text); };
  if (color.alphaF() < 0.05f) return tr("no color");
  if (l > 0.94f) return tr("white");
  if (l < 0.07f) return tr("black");
  if (s < 0.12f) return l > 0.66f ? tr("light gray") : l < 0.33f ? tr("dark gray") : tr("gray");

  // Hue bands in degrees, each named by where it ends.
  struct Band {
    int end;
    const char* name;
  };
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
      name = tr(band.name);
      break;
    }
  // Dark orange is what people call brown.
  if (name == tr("orange") && l < 0.4f) name = tr("brown");
  else if (l > 0.75f) name = tr("light %1").arg(name);
  else if (l < 0.3f) name = tr("dark %1").arg(name);
  if (s < 0.3f) name = tr("grayish %1").arg(name);
  return name;
}

}  // namespace halvane
