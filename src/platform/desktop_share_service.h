#pragma once

#include <QString>

#include "platform/share_service.h"

namespace halvane {

// The share sheet on a desktop, for now: the picture is written as PNG, under a new unique name,
// into the app's private cache (CacheLocation + "/share" by default) and its path logged. The
// panel that offers it to the user comes later. Failures are logged with qCWarning.
class DesktopShareService : public IShareService {
 public:
  explicit DesktopShareService(QString folder = {});

  void ShareImage(const Image& image) override;

  // The file of the last share; empty before the first and after a failed one.
  const QString& LastSharedPath() const { return lastSharedPath_; }
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
  QString lastSharedPath_;
};

}  // namespace halvane
