#include "ui/edit/ui_filter_row.h"

#include <QPointer>

#include "ui/ui_controller.h"
#include "ui/edit/ui_filter_screen.h"

namespace halvane {

UIFilterRow::UIFilterRow(QObject* parent)
    : Panel(parent, false), toleranceSlider(new Slider(this)), removeButton(new Button(this)) {}

void UIFilterRow::InitRow(UIFilterScreen* screen, ColorPackPtr pack) {
  screen_ = screen;
  colorPack = std::move(pack);
  // The value is set before the slider is connected, so it calls nothing.
  toleranceSlider->setValue(colorPack->spread);
  toleranceSlider->SetMinimum(MinSpread);
  toleranceSlider->SetMaximum(MaxSpread);
  toleranceSlider->onValueChanged().Add([this](float v) { OnSpreadValueChanged(v); });
  toleranceSlider->onSlideEnd().Add([this] { OnSlideEnd(); });
  removeButton->onClick().Add([this] { OnRemoveButton(); });
}

void UIFilterRow::OnSpreadValueChanged(float newVal) {
  colorPack->spread = newVal;
  OnSpreadShown();
  if (screen_) screen_->ProcessColors();
}

void UIFilterRow::OnSlideEnd() {
  if (screen_) screen_->ProcessColors();
}

void UIFilterRow::OnRemoveButton() {
  if (!screen_ || !screen_->Links().ui) return;
  QPointer<UIFilterRow> self(this);
  screen_->Links().ui->uiAlerts->ShowConfirmation(
      tr("Are you sure to remove this color filter?"),
      [self](bool yes) {
        if (yes && self && self->screen_) self->screen_->RemoveColor(self);
      },
      true);
}

}  // namespace halvane
