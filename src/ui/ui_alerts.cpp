#include "ui/ui_alerts.h"

namespace halvane {

void UIAlerts::Init() {
  HideConfirmation();
  SetActive(true);
}

void UIAlerts::ShowConfirmation(const QString& confirmationString, YesNoCallback callback, bool hasCancelButton) {
  text_ = confirmationString;
  callback_ = std::move(callback);
  hasCancel_ = hasCancelButton;
  showing_ = true;
  emit confirmationChanged();
}

void UIAlerts::OnAcceptConfirmation() {
  // A copy: the callback may show the next message, which replaces the stored one.
  if (YesNoCallback cb = callback_) cb(true);
  HideConfirmation();
}

void UIAlerts::OnCancelConfirmation() {
  if (YesNoCallback cb = callback_) cb(false);
  HideConfirmation();
}

void UIAlerts::HideConfirmation() {
  if (!showing_) return;
  showing_ = false;
  emit confirmationChanged();
}

}  // namespace halvane
