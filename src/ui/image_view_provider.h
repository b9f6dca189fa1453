#pragma once

#include <QImage>
#include <QQuickImageProvider>

namespace halvane {

// Hands QML the pictures of image views: "image://views/<view>/<version>". The picture is
// converted when the view gets it, on the main thread, so a loader thread only reads a copy.
class ImageViewProvider : public QQuickImageProvider {
 public:
  ImageViewProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // Called by the image views.
  static void Publish(int key, const QImage& image);
  static void Withdraw(int key);
};

}  // namespace halvane
