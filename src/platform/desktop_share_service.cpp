#include "platform/desktop_share_service.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

#include "platform/log.h"
#include "platform/qimage_convert.h"

namespace halvane {

namespace {

const QStringList kSharePatterns = {QStringLiteral("halvane-share-*.png"), QStringLiteral("halvane-share-*.jpg"),
                                    QStringLiteral("halvane-share-*.jpeg")};

}  // namespace

DesktopShareService::DesktopShareService(QString folder) : folder_(std::move(folder)) {
  if (folder_.isEmpty()) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) folder_ = cache + QStringLiteral("/share");
  }
  // A new run has no share in progress: what earlier runs left is only clutter.
  RemoveSharesBeyond(0);
}

void DesktopShareService::RemoveSharesBeyond(int keep) {
  if (folder_.isEmpty()) return;
  // Newest first; only the files this service names, never anything else in the folder.
  // Pictures written within one clock tick sort in any order, so the one just written is kept by name.
  QFileInfoList files = QDir(folder_).entryInfoList(kSharePatterns, QDir::Files, QDir::Time);
  files.removeIf([this](const QFileInfo& f) { return f.absoluteFilePath() == QFileInfo(lastSharedPath_).absoluteFilePath(); });
  if (!lastSharedPath_.isEmpty()) --keep;
  for (qsizetype i = std::max(keep, 0); i < files.size(); ++i) {
    if (!QFile::remove(files[i].absoluteFilePath()))
      qCWarning(lcPlatform, "Share: cannot remove the old shared picture %s", qUtf8Printable(files[i].fileName()));
  }
}

bool DesktopShareService::ShareImage(const Image& image) {
  lastSharedPath_.clear();
  if (image.IsEmpty()) {
    qCWarning(lcPlatform, "Share: the picture is empty; nothing shared");
    return false;
  }
  if (!MakeFolder()) return false;
  // QTemporaryFile makes the unique name and creates it exclusively; the file is kept.
  QTemporaryFile file(folder_ + QStringLiteral("/halvane-share-XXXXXX.png"));
  file.setAutoRemove(false);
  if (!file.open()) {
    qCWarning(lcPlatform, "Share: cannot create a file in %s: %s", qUtf8Printable(folder_),
              qUtf8Printable(file.errorString()));
    return false;
  }
  QImageWriter writer(&file, "png");
  const bool written = writer.write(QImageFromImage(image)) && file.flush();
  if (!written) {
    qCWarning(lcPlatform, "Share: cannot write %s: %s", qUtf8Printable(file.fileName()),
              qUtf8Printable(writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                          : file.errorString()));
    file.remove();
    return false;
  }
  file.close();
  Offer(file.fileName());
  return true;
}

bool DesktopShareService::MakeFolder() {
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
    qCWarning(lcPlatform, "Share: cannot create the folder %s", qUtf8Printable(folder_));
    return false;
  }
  return true;
}

void DesktopShareService::Offer(const QString& path) {
  lastSharedPath_ = path;
  // The last few stay, since a viewer or another app may still be reading them.
  RemoveSharesBeyond(kKeptShares);
  qCInfo(lcPlatform, "Share: picture written to %s", qUtf8Printable(lastSharedPath_));
  if (panel_) panel_(lastSharedPath_);
}

bool DesktopShareService::ShareFile(const QString& path) {
  lastSharedPath_.clear();
  QFile source(path);
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != u"jpg" && suffix != u"jpeg" && suffix != u"png") {
    qCWarning(lcPlatform, "Share: %s is not a JPEG or PNG file; nothing shared", qUtf8Printable(path));
    return false;
  }
  if (!source.open(QIODevice::ReadOnly)) {
    qCWarning(lcPlatform, "Share: cannot read %s: %s", qUtf8Printable(path), qUtf8Printable(source.errorString()));
    return false;
  }
  if (!MakeFolder()) return false;
  QTemporaryFile file(folder_ + QStringLiteral("/halvane-share-XXXXXX.") + suffix);
  file.setAutoRemove(false);
  if (!file.open()) {
    qCWarning(lcPlatform, "Share: cannot create a file in %s: %s", qUtf8Printable(folder_),
              qUtf8Printable(file.errorString()));
    return false;
  }
  // In pieces: a 50-megapixel JPEG need not sit in memory twice.
  QByteArray chunk;
  bool written = true;
  while (written && !(chunk = source.read(1 << 20)).isEmpty()) written = file.write(chunk) == chunk.size();
  written = written && source.error() == QFileDevice::NoError && file.flush();
  if (!written) {
    qCWarning(lcPlatform, "Share: cannot copy %s: %s", qUtf8Printable(path),
              qUtf8Printable(source.error() != QFileDevice::NoError ? source.errorString() : file.errorString()));
    file.remove();
    return false;
  }
  file.close();
  Offer(file.fileName());
  return true;
}

}  // namespace halvane
