/*
 * Answers thumbnail requests from a cache; a miss queues the caller and starts a decode on a small
 * thread pool, whose result is posted back to the main thread to fill the cache and answer the
 * queue. The maps have no lock, so everything except the decode itself belongs on the main thread.
 */
#include "ui/start/gallery_thumbnails.h"

#include <QRunnable>
#include <algorithm>
#include <set>

#include "platform/post.h"

namespace halvane {

GalleryThumbnails::GalleryThumbnails(QObject* parent) : QObject(parent) {
  // Two decoders: the grid fills quickly without taking the cores the edit screens' work needs.
  pool_.setMaxThreadCount(2);
}

// Holds destruction until the workers are done; a result already posted by then finds `self` null
// and is dropped.
GalleryThumbnails::~GalleryThumbnails() { pool_.waitForDone(); }

void GalleryThumbnails::Request(IGalleryService* gallery, const GalleryPicture& picture, int maxSide,
                                QObject* context, Done done) {
  const Key key{picture.path, picture.modified};
  if (const auto hit = cache_.find(key); hit != cache_.end()) {
    done(hit->second);
    return;
  }
  std::vector<Waiter>& waiters = waiting_[key];
  waiters.push_back({context, std::move(done)});
  // Later callers for the same key only join the queue, so the size asked for first serves them
  // all.
  if (waiters.size() > 1 || !gallery) {
    if (!gallery) Deliver(key, nullptr);
    return;
  }
  QPointer<GalleryThumbnails> self(this);
  pool_.start([self, gallery, key, maxSide] {
    ImageLoadResult loaded = gallery->LoadThumbnail(key.first, maxSide);
    ImagePtr thumbnail = loaded.image;
    PostToMainThread([self, key, thumbnail] {
      if (self) self->Deliver(key, thumbnail);
    });
  });
}

void GalleryThumbnails::Deliver(const Key& key, const ImagePtr& thumbnail) {
  // A failed decode is remembered as none, so an unreadable file is not tried on every showing.
  cache_[key] = thumbnail;
  const auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  // The list leaves the map before any callback runs, because a callback may call Request and
  // change `waiting_`.
  std::vector<Waiter> waiters = std::move(it->second);
  waiting_.erase(it);
  for (Waiter& w : waiters)
    if (w.context) w.done(thumbnail);
}

void GalleryThumbnails::KeepOnly(const std::vector<GalleryPicture>& pictures) {
  std::set<Key> keep;
  for (const GalleryPicture& p : pictures) keep.insert({p.path, p.modified});
  std::erase_if(cache_, [&](const auto& entry) { return !keep.count(entry.first); });
}

}  // namespace halvane
