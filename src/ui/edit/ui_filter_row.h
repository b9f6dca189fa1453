#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/color_pack.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/slider.h"

namespace halvane {

class UIFilterScreen;

// What every filter row has: the filter it edits (shared with the studio's list), a spread slider
// and a remove button that asks first.
class UIFilterRow : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::Slider* toleranceSlider MEMBER toleranceSlider CONSTANT)
  Q_PROPERTY(halvane::Button* removeButton MEMBER removeButton CONSTANT)
 public:
  explicit UIFilterRow(QObject* parent = nullptr);

  void OnSpreadValueChanged(float newVal);
  void OnSlideEnd();
  void OnRemoveButton();

  const ColorPackPtr& Pack() const { return colorPack; }

  Slider* const toleranceSlider;
  Button* const removeButton;

 protected:
  // Remembers both; the slider shows the spread within its bounds, then slider and remove are
  // connected.
  void InitRow(UIFilterScreen* screen, ColorPackPtr pack);
  // After the spread changed, before the screen sends the filters.
  virtual void OnSpreadShown() {}

  ColorPackPtr colorPack;

 private:
  UIFilterScreen* screen_ = nullptr;
};

}  // namespace halvane
