#pragma once

#include <QString>
#include <atomic>
#include <map>
#include <vector>

#include "platform/gallery_service.h"

namespace halvane {

// A scripted gallery. Every permission state can be set per access; RequestPermission answers
// the scripted answer (Granted unless set) and that answer becomes the access's state, as after a
// user's choice. Saves are recorded, with a copy of the picture, and succeed unless FailSaves is
// set. Answers arrive synchronously, inside the call, unless SetQueued(true): then they run later
// from the main thread's event loop, as the real services answer.
class FakeGalleryService : public IGalleryService {
 public:
  struct SaveRecord {
    QString album;
    QString fileName;
    ImagePtr image;  // a copy taken at the call
    SaveMetadata metadata;
    GallerySaveResult result;
  };

  void SetQueued(bool queued) { queued_ = queued; }
  void SetPermission(GalleryAccess access, PermissionState state) { permission_[access] = state; }
  void SetRequestAnswer(GalleryAccess access, PermissionState answer) { requestAnswer_[access] = answer; }
  void SetCanOpenSettings(bool can) { canOpenSettings_ = can; }
  // Saves from now on fail with `failure` (None: they succeed again).
  void FailSaves(GallerySaveResult::Failure failure,
                 const QString& error = QStringLiteral("scripted failure")) {
    failure_ = failure;
    failureError_ = error;
  }
  // What PickImage answers; "" is a cancel.
  void SetPickPath(const QString& path) { pickPath_ = path; }
  void SetLoadResult(const ImageLoadResult& result) { loadResult_ = result; }

  // What ListAlbum answers for `album` (any order: it is answered newest first).
  void SetAlbum(const QString& album, std::vector<GalleryPicture> pictures) { albums_[album] = std::move(pictures); }
  // What LoadThumbnail answers for a path (an error for a path not set). Set these before any
  // thumbnail is asked for: LoadThumbnail reads them from worker threads.
  void SetThumbnail(const QString& path, ImagePtr image) { thumbnails_[path] = std::move(image); }
  int ThumbnailLoads() const { return thumbnailLoads_.load(); }
  int LastThumbnailMaxSide() const { return lastThumbnailMaxSide_.load(); }
  // Thumbnail loads that ran on the main thread (the UI's), which should be none.
  int ThumbnailLoadsOnMainThread() const { return thumbnailLoadsOnMain_.load(); }

  const std::vector<GalleryAccess>& PermissionRequests() const { return requests_; }
  int OpenSettingsCount() const { return openSettingsCount_; }
  // Every SaveImage call, failed ones included.
  const std::vector<SaveRecord>& Saves() const { return saves_; }
  int PickCount() const { return pickCount_; }
  const QString& LastLoadPath() const { return lastLoadPath_; }
  int LastLoadMaxSide() const { return lastLoadMaxSide_; }

  PermissionState CheckPermission(GalleryAccess access) override;
  void RequestPermission(GalleryAccess access, std::function<void(PermissionState)> done) override;
  bool CanOpenSettings() override { return canOpenSettings_; }
  void OpenSettings() override { ++openSettingsCount_; }
  // A successful save reports savedPath "<album>/<fileName>".
  void SaveImage(const Image& image, const QString& album, const QString& fileName,
                 std::function<void(const GallerySaveResult&)> done,
                 const SaveMetadata& metadata = {}) override;
  void PickImage(std::function<void(const QString& path)> done) override;
  // Answers the set result (an error when none is set); the image is shared, not copied.
  ImageLoadResult LoadImageAtPath(const QString& path, int maxSide) override;
  std::vector<GalleryPicture> ListAlbum(const QString& album) override;
  ImageLoadResult LoadThumbnail(const QString& path, int maxSide) override;

 private:
  void Answer(std::function<void()> call) const;

  bool queued_ = false;
  std::map<GalleryAccess, PermissionState> permission_;
  std::map<GalleryAccess, PermissionState> requestAnswer_;
  bool canOpenSettings_ = true;
  GallerySaveResult::Failure failure_ = GallerySaveResult::Failure::None;
  QString failureError_;
  QString pickPath_;
  ImageLoadResult loadResult_{nullptr, QStringLiteral("no picture set in the fake gallery")};

  std::vector<GalleryAccess> requests_;
  int openSettingsCount_ = 0;
  std::vector<SaveRecord> saves_;
  int pickCount_ = 0;
  QString lastLoadPath_;
  int lastLoadMaxSide_ = 0;
  std::map<QString, std::vector<GalleryPicture>> albums_;
  std::map<QString, ImagePtr> thumbnails_;
  std::atomic<int> thumbnailLoads_ = 0;
  std::atomic<int> lastThumbnailMaxSide_ = 0;
  std::atomic<int> thumbnailLoadsOnMain_ = 0;
};

}  // namespace halvane
