#pragma once

#include "ui/edit/ui_filter_row.h"
#include "ui/widgets/image_view.h"

namespace halvane {

class UIStudioSplash;

// One filter row of the splash screen: the picked colour between the two colours that bound its
// tolerance, a spread slider and a remove button.
class UIStudioColorBox : public halvane::UIFilterRow {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::ImageView* colorImage MEMBER colorImage CONSTANT)
  Q_PROPERTY(halvane::ImageView* colorImageMin MEMBER colorImageMin CONSTANT)
  Q_PROPERTY(halvane::ImageView* colorImageMax MEMBER colorImageMax CONSTANT)
 public:
  explicit UIStudioColorBox(QObject* parent = nullptr);

  void Init(UIStudioSplash* _parent, ColorPackPtr _colorPack);

  ImageView* const colorImage;
  ImageView* const colorImageMin;
  ImageView* const colorImageMax;

 protected:
  void OnSpreadShown() override { ShowSpread(); }

 private:
  void ShowSpread();
};

}  // namespace halvane
