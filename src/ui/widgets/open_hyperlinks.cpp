/*
 * Passes a tapped link to the platform, doing nothing without an app service.
 */
#include "ui/widgets/open_hyperlinks.h"

#include "platform/app_services.h"
#include "platform/services.h"

namespace halvane {

void OpenHyperlinks::onLabelClicked(const QString& link) {
  if (link.isEmpty() || !Platform().app) return;
  Platform().app->OpenUrl(link);
}

}  // namespace halvane
