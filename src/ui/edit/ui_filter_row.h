#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/color_pack.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/toggle.h"

namespace halvane {

class UIFilterScreen;

// What every filter row has: the filter it edits (shared with the studio's list), a spread slider,
// the scope toggle (on: only in the regions of the points touched; shown only for a filter that has
// some) and a remove button that asks first.
class UIFilterRow : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::Slider* toleranceSlider MEMBER toleranceSlider CONSTANT)
  Q_PROPERTY(halvane::Button* removeButton MEMBER removeButton CONSTANT)
  // On: "Only here"; off: "Everywhere". Hidden (inactive) while the filter has no touched point.
  Q_PROPERTY(halvane::Toggle* scopeToggle MEMBER scopeToggle CONSTANT)
 public:
  explicit UIFilterRow(QObject* parent = nullptr);

  void OnSpreadValueChanged(float newVal);
  void OnSlideEnd();
  void OnRemoveButton();
  void OnScopeChanged(bool onlyHere);
  // One more touched point (relative to the photo) for the filter; false, adding nothing, when the
  // filter holds kMaxFilterPoints already. A point it holds is not added again.
  bool AddPoint(Vec2 point);

  const ColorPackPtr& Pack() const { return colorPack; }

  Slider* const toleranceSlider;
  Button* const removeButton;
  Toggle* const scopeToggle;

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
