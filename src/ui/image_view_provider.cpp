/*
 * Keeps the latest picture of each view in one map under an integer key and hands out copies on
 * request. The map is shared between the publishing side and Qt Quick's loader threads, so each
 * method takes g_mutex before touching it.
 */
#include "ui/image_view_provider.h"

#include <QMutex>
#include <map>

namespace halvane {

namespace {
QMutex g_mutex;
std::map<int, QImage>& Pictures() {
  static std::map<int, QImage> pictures;
  return pictures;
}
}  // namespace

void ImageViewProvider::Publish(int key, const QImage& image) {
  QMutexLocker lock(&g_mutex);
  Pictures()[key] = image;
}

void ImageViewProvider::Withdraw(int key) {
  QMutexLocker lock(&g_mutex);
  Pictures().erase(key);
}

QImage ImageViewProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const int key = id.section(u'/', 0, 0).toInt();
  QImage image;
  {
    QMutexLocker lock(&g_mutex);
    auto it = Pictures().find(key);
    if (it != Pictures().end()) image = it->second;  // implicitly shared: no pixel copy
  }
  if (size) *size = image.size();
  // Runs after the lock is released, so slow scaling doesn't hold up Publish. An 800 by 400
  // picture asked for at 200 by 200 becomes 200 by 100.
  if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
    image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace halvane
