#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/color_pack.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/slider.h"

namespace halvane {

class UIStudio;

// One filter row: the picked colour between the two colours that bound its tolerance, a spread
// slider and a remove button. The filter is shared with the studio's list.
class UIStudioColorBox : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::ImageView* colorImage MEMBER colorImage CONSTANT)
  Q_PROPERTY(halvane::ImageView* colorImageMin MEMBER colorImageMin CONSTANT)
  Q_PROPERTY(halvane::ImageView* colorImageMax MEMBER colorImageMax CONSTANT)
  Q_PROPERTY(halvane::Button* colorButton MEMBER colorButton CONSTANT)
  Q_PROPERTY(halvane::Slider* toleranceSlider MEMBER toleranceSlider CONSTANT)
  Q_PROPERTY(halvane::Button* removeButton MEMBER removeButton CONSTANT)
 public:
  explicit UIStudioColorBox(QObject* parent = nullptr);

  void Init(UIStudio* _parent, ColorPackPtr _colorPack);
  void OnColorButton() {}
  void OnSpreadValueChanged(float newVal);
  void OnSlideEnd();
  void OnRemoveButton();

  const ColorPackPtr& Pack() const { return colorPack; }

  ImageView* const colorImage;
  ImageView* const colorImageMin;
  ImageView* const colorImageMax;
  Button* const colorButton;
  Slider* const toleranceSlider;
  Button* const removeButton;

 private:
  void ShowSpread();

  UIStudio* parent_ = nullptr;
  ColorPackPtr colorPack;
};

}  // namespace halvane
