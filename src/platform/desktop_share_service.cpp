#include "platform/desktop_share_service.h"

#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/log.h"
#include "platform/qimage_convert.h"

namespace halvane {

DesktopShareService::DesktopShareService(QString folder) : folder_(std::move(folder)) {
  if (folder_.isEmpty()) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) folder_ = cache + QStringLiteral("/share");
  }
}

void DesktopShareService::ShareImage(const Image& image) {
  lastSharedPath_.clear();
  if (image.IsEmpty()) {
    qCWarning(lcPlatform, "Share: the picture is empty; nothing shared");
    return;
  }
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
    qCWarning(lcPlatform, "Share: cannot create the folder %s", qUtf8Printable(folder_));
    return;
  }
  // QTemporaryFile makes the unique name and creates it exclusively; the file is kept.
  QTemporaryFile file(folder_ + QStringLiteral("/halvane-share-XXXXXX.png"));
  file.setAutoRemove(false);
  if (!file.open()) {
    qCWarning(lcPlatform, "Share: cannot create a file in %s: %s", qUtf8Printable(folder_),
              qUtf8Printable(file.errorString()));
    return;
  }
  QImageWriter writer(&file, "png");
  const bool written = writer.write(QImageFromImage(image)) && file.flush();
  if (!written) {
    qCWarning(lcPlatform, "Share: cannot write %s: %s", qUtf8Printable(file.fileName()),
              qUtf8Printable(writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                          : file.errorString()));
    file.remove();
    return;
  }
  file.close();
  lastSharedPath_ = file.fileName();
  qCInfo(lcPlatform, "Share: picture written to %s", qUtf8Printable(lastSharedPath_));
  if (panel_) panel_(lastSharedPath_);
}

}  // namespace halvane
