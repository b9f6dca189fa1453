/*
 * Keeps the image views' pictures in a mutex-guarded map and answers QML's requests from it, with
 * a null image for an unknown key.
 */
#include "ui/image_view_provider.h"

namespace halvane {

void ViewPictures::Publish(int key, const QImage& image) {
  QMutexLocker lock(&mutex_);
  pictures_[key] = image;
}

void ViewPictures::Withdraw(int key) {
  QMutexLocker lock(&mutex_);
  pictures_.erase(key);
}

QImage ViewPictures::Get(int key) const {
  QMutexLocker lock(&mutex_);
  const auto it = pictures_.find(key);
  return it == pictures_.end() ? QImage() : it->second;
}

QImage ImageViewProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // Id "7/3" gives key 7; text that is no number gives 0, which NewKey never hands out.
  const int key = id.section(u'/', 0, 0).toInt();
  QImage image = pictures_ ? pictures_->Get(key) : QImage();
  if (size) *size = image.size();
  if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
    image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace halvane
