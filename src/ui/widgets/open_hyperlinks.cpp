/*
 * Hands a tapped link to the app services, unless either is missing.
 */
#include "ui/widgets/open_hyperlinks.h"

#include "platform/app_services.h"

namespace halvane {

void OpenHyperlinks::onLabelClicked(const QString& link) {
  if (link.isEmpty() || !app_) return;
  app_->OpenUrl(link);
}

}  // namespace halvane
