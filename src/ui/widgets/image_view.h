#pragma once

#include <QColor>

#include "core/color.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A swatch or picture on a screen: shows a colour (channels outside 0..1 shown at the nearer end).
class ImageView : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ImageViewState)
  QML_UNCREATABLE("made by the screens")
  // The colour as QML draws it, clamped.
  Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
 public:
  using Panel::Panel;
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c) {
    if (color_ == c) return;
    color_ = c;
    emit colorChanged();
  }
  QColor color() const {
    auto k = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return QColor::fromRgbF(k(color_.r), k(color_.g), k(color_.b), k(color_.a));
  }

 signals:
  void colorChanged();

 private:
  Color color_{1.f, 1.f, 1.f, 1.f};
};

}  // namespace halvane
