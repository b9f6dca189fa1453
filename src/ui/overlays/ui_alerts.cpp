#include "ui/overlays/ui_alerts.h"

namespace halvane {

void UIAlerts::Init() {
  HideConfirmation();
  SetActive(true);
  confirmation->acceptButton->onClick().RemoveAll();
  confirmation->cancelButton->onClick().RemoveAll();
  confirmation->acceptButton->onClick().Add([this] { OnAcceptConfirmation(); });
  confirmation->cancelButton->onClick().Add([this] { OnCancelConfirmation(); });
}

void UIAlerts::ShowConfirmation(const QString& confirmationString, YesNoCallback _callback, bool hasCancelButton) {
  confirmation->dialogText->SetText(confirmationString);
  confirmation->callback = std::move(_callback);
  confirmation->cancelButton->SetActive(hasCancelButton);
  confirmation->dialogObject->SetActive(true);
  ++shown_;
}

void UIAlerts::OnAcceptConfirmation() { Answer(true); }

void UIAlerts::OnCancelConfirmation() { Answer(false); }

void UIAlerts::Answer(bool yes) {
  const unsigned shownBefore = shown_;
  // A copy: the callback may show the next message, which replaces the stored one.
  if (YesNoCallback cb = confirmation->callback) cb(yes);
  // A follow-up message shown by the callback stays open.
  if (shown_ == shownBefore) HideConfirmation();
}

bool UIAlerts::CloseTop() {
  if (!IsShowingConfirmation()) return false;
  // Escape is the cancel button where there is one; a message with only an OK button just closes.
  if (confirmation->cancelButton->active())
    OnCancelConfirmation();
  else
    HideConfirmation();
  return true;
}

}  // namespace halvane
