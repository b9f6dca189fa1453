/*
 * Shows the start screen, first hiding the top bar if a controller exists.
 */
#include "ui/ui_studio_start.h"

#include "ui/ui_controller.h"

namespace halvane {

void UIStudioStart::Show() {
  if (UIController::instance) UIController::instance->uiTopBar->Hide();
  SetActive(true);
}

}  // namespace halvane
