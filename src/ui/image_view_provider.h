#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <map>

namespace halvane {

// The pictures image views show, by the view's key: the views publish them on the main thread and
// QML's image loader reads them on its own. The composition root owns the one set and hands it to
// the screens through their links.
class ViewPictures {
 public:
  // A key no other view of this set has.
  int NewKey() { return ++lastKey_; }
  void Publish(int key, const QImage& image);
  void Withdraw(int key);
  // The picture of `key` (implicitly shared: no pixel copy); null when there is none.
  QImage Get(int key) const;

 private:
  int lastKey_ = 0;  // main thread only
  mutable QMutex mutex_;
  std::map<int, QImage> pictures_;
};

// Hands QML the pictures of image views: "image://views/<view>/<version>". The picture is
// converted when the view gets it, on the main thread, so a loader thread only reads a copy.
class ImageViewProvider : public QQuickImageProvider {
 public:
  // `pictures` must outlive the provider (the QML engine owns it).
  explicit ImageViewProvider(const ViewPictures* pictures)
      : QQuickImageProvider(QQuickImageProvider::Image), pictures_(pictures) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  const ViewPictures* pictures_;
};

}  // namespace halvane
