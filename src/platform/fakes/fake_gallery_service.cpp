/*
 * Plays back scripted answers and records what was asked. Requests, saves and picks are recorded
 * first and then answered through Answer, at once or posted; album lists and image loads return
 * directly. Queued answers carry values captured at the call, so later changes to the script don't
 * reach them.
 */
#include "platform/fakes/fake_gallery_service.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "platform/post.h"

namespace halvane {

void FakeGalleryService::Answer(std::function<void()> call) const {
  if (queued_)
    PostToMainThread(std::move(call));
  else
    call();
}

PermissionState FakeGalleryService::CheckPermission(GalleryAccess access) {
  const auto it = permission_.find(access);
  // An access without a set state reads as Granted, and find, unlike operator[], adds no entry for
  // it.
  return it == permission_.end() ? PermissionState::Granted : it->second;
}

void FakeGalleryService::RequestPermission(GalleryAccess access, std::function<void(PermissionState)> done) {
  requests_.push_back(access);
  const auto it = requestAnswer_.find(access);
  const PermissionState answer = it == requestAnswer_.end() ? PermissionState::Granted : it->second;
  permission_[access] = answer;
  if (done) Answer([done = std::move(done), answer] { done(answer); });
}

void FakeGalleryService::SaveImage(const Image& image, const QString& album, const QString& fileName,
                                   std::function<void(const GallerySaveResult&)> done,
                                   const SaveMetadata& metadata) {
  GallerySaveResult result;
  if (failure_ == GallerySaveResult::Failure::None) {
    result.savedPath = album + u'/' + fileName;
  } else {
    result.failure = failure_;
    result.error = failureError_;
  }
  // Recorded before the callback, so a synchronous one already finds this save. The picture is
  // copied because the caller may change or drop its own afterwards.
  saves_.push_back({album, fileName, image.Copy(), metadata, result});
  if (done) Answer([done = std::move(done), result] { done(result); });
}

void FakeGalleryService::PickImage(std::function<void(const QString& path)> done) {
  ++pickCount_;
  if (done) Answer([done = std::move(done), path = pickPath_] { done(path); });
}

ImageLoadResult FakeGalleryService::LoadImageAtPath(const QString& path, int maxSide) {
  lastLoadPath_ = path;
  lastLoadMaxSide_ = maxSide;
  return loadResult_;
}

std::vector<GalleryPicture> FakeGalleryService::ListAlbum(const QString& album) {
  const auto it = albums_.find(album);
  if (it == albums_.end()) return {};
  std::vector<GalleryPicture> pictures = it->second;
  std::sort(pictures.begin(), pictures.end(), [](const GalleryPicture& a, const GalleryPicture& b) {
    // Newest first; pictures with equal times go by path, so the order doesn't depend on how the
    // test listed them.
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  return pictures;
}

// May run on several worker threads at once: the counters are atomic and the map is only read.
ImageLoadResult FakeGalleryService::LoadThumbnail(const QString& path, int maxSide) {
  ++thumbnailLoads_;
  lastThumbnailMaxSide_ = maxSide;
  // Without an application object there is no main thread to compare with, and the load isn't
  // counted as one on it.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    ++thumbnailLoadsOnMain_;
  const auto it = thumbnails_.find(path);
  // A null image set for a path answers the same error as a path not set.
  if (it == thumbnails_.end() || !it->second) return {nullptr, QStringLiteral("no thumbnail set for ") + path};
  return {it->second};
}

}  // namespace halvane
