#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/image.h"
#include "platform/gallery_service.h"

namespace halvane {

// Thumbnails of gallery pictures, decoded at reduced size on worker threads and kept in memory by
// path and modification time, so a picture saved again under the same name is decoded afresh.
class GalleryThumbnails : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(const ImagePtr& thumbnail)>;

  explicit GalleryThumbnails(QObject* parent = nullptr);
  ~GalleryThumbnails() override;

  // Answers `done` on the main thread with the thumbnail, or null when the file could not be read:
  // at once, inside the call, when it is cached; later otherwise. One decode runs per picture
  // however many ask. `context` going away drops its answer. `gallery` must outlive the decode.
  void Request(IGalleryService* gallery, const GalleryPicture& picture, int maxSide, QObject* context, Done done);
  // Forgets every thumbnail not among `pictures` (the album's current listing).
  void KeepOnly(const std::vector<GalleryPicture>& pictures);

  int CachedCount() const { return static_cast<int>(cache_.size()); }

 private:
  using Key = std::pair<QString, qint64>;
  struct Waiter {
    QPointer<QObject> context;
    Done done;
  };
  void Deliver(const Key& key, const ImagePtr& thumbnail);

  QThreadPool pool_;
  std::map<Key, ImagePtr> cache_;
  std::map<Key, std::vector<Waiter>> waiting_;
};

}  // namespace halvane
