#pragma once

#include <QString>
#include <functional>

#include "platform/share_service.h"

namespace halvane {

// The share sheet on a desktop: the picture is written as PNG (a file: copied), under a new unique name, into the
// app's private cache (CacheLocation + "/share" by default), and the app's share panel is offered
// the file. Failures are logged with qCWarning. The folder holds at most the last kKeptShares
// pictures, and a new service (the next start) removes those that earlier runs left.
class DesktopShareService : public IShareService {
 public:
  static constexpr int kKeptShares = 3;

  explicit DesktopShareService(QString folder = {});

  bool ShareImage(const Image& image) override;
  // A copy of the file's bytes under a new unique name with its extension (lower case), so a viewer
  // or another app reads the copy and the album's file stays as it is.
  bool ShareFile(const QString& path) override;
  // What offers a shared file to the user (the app's share panel); may be empty.
  void SetPanel(std::function<void(const QString& path)> panel) { panel_ = std::move(panel); }

  // The file of the last share; empty before the first and after a failed one.
  const QString& LastSharedPath() const { return lastSharedPath_; }

 private:
  // Removes this service's pictures in the folder but the newest `keep`.
  void RemoveSharesBeyond(int keep);
  // The folder exists (made if needed); false, logged, when it cannot be.
  bool MakeFolder();
  // The share is written: the old ones beyond kKeptShares go, and the panel is offered it.
  void Offer(const QString& path);

  QString folder_;
  QString lastSharedPath_;
  std::function<void(const QString&)> panel_;
};

}  // namespace halvane
