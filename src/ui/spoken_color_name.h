#pragma once

#include <QColor>
#include <QString>

namespace halvane {

// A colour as a screen reader says it: "white", "light gray", "dark red", "orange", ...; a hue word
// from the colour circle, with "light" or "dark" where the lightness is far from the middle and
// "grayish" where little colour is left.
QString SpokenColorName(const QColor& color);

}  // namespace halvane
