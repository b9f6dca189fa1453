/*
 * Ties one filter row's widgets to a shared colour pack. Init must run before the other methods,
 * since they read the pack it stores. Slider moves write the spread into the pack, redraw the two
 * bounding swatches and have the parent process the colours again; removal goes through a
 * confirmation.
 */
#include "ui/ui_studio_color_box.h"

#include "ui/ui_controller.h"
#include "ui/ui_studio.h"

namespace halvane {

UIStudioColorBox::UIStudioColorBox(QObject* parent)
    : Panel(parent, false),
      colorImage(new ImageView(this)),
      colorImageMin(new ImageView(this)),
      colorImageMax(new ImageView(this)),
      colorButton(new Button(this)),
      toleranceSlider(new Slider(this)),
      removeButton(new Button(this)) {}

void UIStudioColorBox::Init(UIStudio* _parent, ColorPackPtr _colorPack) {
  parent_ = _parent;
  colorPack = std::move(_colorPack);
  colorImage->SetColor(colorPack->c);
  ShowSpread();
  // The value is set before the slider is connected, so it calls nothing.
  toleranceSlider->setValue(colorPack->spread);
  toleranceSlider->SetMinimum(MinSpread);
  toleranceSlider->SetMaximum(MaxSpread);
  // Each call to Init adds another set of handlers, so call it once per box.
  toleranceSlider->onValueChanged().Add([this](float v) { OnSpreadValueChanged(v); });
  toleranceSlider->onSlideEnd().Add([this] { OnSlideEnd(); });
  colorButton->onClick().Add([this] { OnColorButton(); });
  removeButton->onClick().Add([this] { OnRemoveButton(); });
  SetActive(true);
}

void UIStudioColorBox::ShowSpread() {
  colorImageMin->SetColor(colorPack->GetSpreadMin());
  colorImageMax->SetColor(colorPack->GetSpreadMax());
}

void UIStudioColorBox::OnSpreadValueChanged(float newVal) {
  colorPack->spread = newVal;
  ShowSpread();
  if (parent_) parent_->ProccessColors();
}

void UIStudioColorBox::OnSlideEnd() {
  // Processes once more with the final spread, which the pack already holds.
  if (parent_) parent_->ProccessColors();
}

void UIStudioColorBox::OnRemoveButton() {
  // The answer can arrive after this box is gone; the QPointer then reads null and nothing is
  // removed.
  QPointer<UIStudioColorBox> self(this);
  UIController::instance->uiAlerts->ShowConfirmation(
      QStringLiteral("Are you sure to remove this color filter?"),
      [self](bool yes) {
        if (yes && self && self->parent_) self->parent_->RemoveColor(self);
      },
      true);
}

}  // namespace halvane
