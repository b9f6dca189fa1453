/*
 * Ties a slider, a scope toggle and a remove button to one shared filter. A changed spread or
 * scope is written to the pack before the screen's ProcessColors copies every row's pack into the
 * studio's list. InitRow must come first, as it sets the pack and connects the controls.
 */
#include "ui/edit/ui_filter_row.h"

#include <QPointer>
#include <algorithm>

#include "ui/ui_controller.h"
#include "ui/edit/ui_filter_screen.h"

namespace halvane {

UIFilterRow::UIFilterRow(QObject* parent)
    : Panel(parent, false),
      toleranceSlider(new Slider(this)),
      removeButton(new Button(this)),
      scopeToggle(new Toggle(this, false)) {}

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
  scopeToggle->setIsOn(colorPack->scope == FilterScope::OnlyHere);
  scopeToggle->SetActive(!colorPack->points.empty());
  scopeToggle->onValueChanged().Add([this](bool on) { OnScopeChanged(on); });
}

void UIFilterRow::OnScopeChanged(bool onlyHere) {
  const FilterScope scope = onlyHere ? FilterScope::OnlyHere : FilterScope::Everywhere;
  // An unchanged scope stops here and is not sent to the studio again.
  if (!colorPack || colorPack->scope == scope) return;
  colorPack->scope = scope;
  if (screen_) screen_->ProcessColors();
}

// Sends nothing itself: after true the caller runs ProcessColors, as AddNewColorBoxAt does.
bool UIFilterRow::AddPoint(Vec2 point) {
  if (!colorPack) return false;
  std::vector<Vec2>& points = colorPack->points;
  // Looked up before the limit is checked, so a point already held gives true even when the filter
  // is full.
  if (std::find(points.begin(), points.end(), point) != points.end()) return true;
  if (static_cast<int>(points.size()) >= kMaxFilterPoints) return false;
  points.push_back(point);
  scopeToggle->SetActive(true);
  return true;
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
  // The answer may come after the row is deleted; the QPointer is null by then.
  QPointer<UIFilterRow> self(this);
  screen_->Links().ui->uiAlerts->ShowConfirmation(
      tr("Are you sure to remove this color filter?"),
      [self](bool yes) {
        // A row retired but not yet deleted still passes this test; RemoveColor then does not find
        // it among the screen's rows and returns.
        if (yes && self && self->screen_) self->screen_->RemoveColor(self);
      },
      true);
}

}  // namespace halvane
