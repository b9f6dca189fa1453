/*
 * Colours a splash filter row's three swatches: the picked colour once in Init, the two spread
 * bounds there and again on each OnSpreadShown.
 */
#include "ui/splash/ui_studio_color_box.h"

#include "ui/splash/ui_studio_splash.h"

namespace halvane {

UIStudioColorBox::UIStudioColorBox(QObject* parent)
    : UIFilterRow(parent),
      colorImage(new ImageView(this)),
      colorImageMin(new ImageView(this)),
      colorImageMax(new ImageView(this)) {}

void UIStudioColorBox::Init(UIStudioSplash* _parent, ColorPackPtr _colorPack) {
  // Reads the colour before _colorPack is moved from below.
  colorImage->SetColor(_colorPack->color);
  InitRow(_parent, std::move(_colorPack));
  ShowSpread();
  SetActive(true);
}

void UIStudioColorBox::ShowSpread() {
  colorImageMin->SetColor(colorPack->GetSpreadMin());
  colorImageMax->SetColor(colorPack->GetSpreadMax());
}

}  // namespace halvane
