/*
 * Drives a single yes/no dialog: its buttons pass true or false to whichever callback the latest
 * ShowConfirmation stored. An empty callback is skipped and the dialog just hides.
 */
#include "ui/ui_alerts.h"

namespace halvane {

void UIAlerts::Init() {
  HideConfirmation();
  SetActive(true);
  // Cleared before adding, so a repeated Init still gives one answer per press.
  confirmation->acceptButton->onClick().RemoveAll();
  confirmation->cancelButton->onClick().RemoveAll();
  confirmation->acceptButton->onClick().Add([this] { OnAcceptConfirmation(); });
  confirmation->cancelButton->onClick().Add([this] { OnCancelConfirmation(); });
}

void UIAlerts::ShowConfirmation(const QString& confirmationString, YesNoCallback _callback, bool hasCancelButton) {
  confirmation->dialogText->SetText(confirmationString);
  confirmation->callback = std::move(_callback);
  confirmation->cancelButton->SetActive(hasCancelButton);
  // Shown last, once the text, callback and cancel button belong to the new message.
  confirmation->dialogObject->SetActive(true);
}

void UIAlerts::OnAcceptConfirmation() {
  // A copy: the callback may show the next message, which replaces the stored one.
  if (YesNoCallback cb = confirmation->callback) cb(true);
  HideConfirmation();
}

void UIAlerts::OnCancelConfirmation() {
  if (YesNoCallback cb = confirmation->callback) cb(false);
  HideConfirmation();
}

}  // namespace halvane
