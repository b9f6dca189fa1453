#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/gallery_service.h"
#include "platform/qt_image_loader.h"

namespace halvane {

// The gallery on a desktop: an album is a folder of that name under the root folder (the user's
// Pictures folder by default). Permissions are always granted and there is no settings page.
//
// Every answer (`done`) is queued: it runs later, from the main thread's event loop, never inside
// the call, as on a phone. SaveImage does its writing before it returns; only the report is queued.
class DesktopGalleryService : public IGalleryService {
 public:
  // Removes what saves killed mid-write left (their temporary files, named after a process that
  // is gone) in the root folder and its albums: the app's start is this service's construction.
  explicit DesktopGalleryService(QString rootFolder = {});

  PermissionState CheckPermission(GalleryAccess access) override;
  void RequestPermission(GalleryAccess access, std::function<void(PermissionState)> done) override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override;

  // The album and the file name must each be one plain name: a "/" or "\", a "." or ".." name,
  // or a NUL is refused (Failure::Other), so nothing lands outside the album. An empty album
  // means the root folder. ".jpg"/".jpeg" (any case) give a JPEG of quality 100, ".png" a PNG;
  // other extensions, and a name that is only an extension, are refused. When the name is taken, the picture
  // lands as "name-2.jpg", "name-3.jpg", ... and savedPath tells which. The file is written under a temporary
  // name and then moved into place without replacing anything; a failed save leaves no file behind. ENOSPC,
  // EDQUOT and EFBIG report NoSpace; EACCES, EPERM and EROFS report NoAccess.
  void SaveImage(const Image& image, const QString& album, const QString& fileName,
                 std::function<void(const GallerySaveResult&)> done,
                 const SaveMetadata& metadata = {}) override;

  // No file dialog yet: logs one line and answers "" (cancelled).
  // With a picker set (the app's file dialog), it answers; without, the pick ends as a cancel.
  void PickImage(std::function<void(const QString& path)> done) override;
  using Picker = std::function<void(std::function<void(const QString& path)> done)>;
  void SetPicker(Picker picker) { picker_ = std::move(picker); }

  ImageLoadResult LoadImageAtPath(const QString& path, int maxSide) override;
  // The album folder's JPEG, PNG, HEIC and AVIF files (by extension, any case), newest first. An album name
  // that is not one plain name lists nothing.
  std::vector<GalleryPicture> ListAlbum(const QString& album) override;
  ImageLoadResult LoadThumbnail(const QString& path, int maxSide) override;
  // The root folder, then the camera folders that exist, each once: unless set, home's DCIM and the
  // DCIM of each mounted volume but the root (a camera's card, a phone).
  std::vector<QString> PhotoFolders() override;
  // Every file the image loader reads by its extension, symbolic links not followed; a tree of more
  // than kMaxScanned files is read no further.
  std::vector<GalleryPicture> ListPhotos(const QString& folder, int limit) override;
  void SetCameraFolders(std::vector<QString> folders) { cameraFolders_ = std::move(folders); }
  static constexpr int kMaxScanned = 20000;

  const QString& RootFolder() const { return root_; }

  // A copy at a path the user chose in a save dialog, with the album's encoder and rules: a JPEG of
  // quality 100 with `metadata`, written under a temporary name in the same folder and then moved
  // into place. An existing file is replaced only when `mayReplace` (the dialog asked); a name
  // without ".jpg"/".jpeg" gains ".jpg", and that name is never replaced. Failures as SaveImage's.
  static GallerySaveResult SaveCopyAt(const Image& image, const QString& path, bool mayReplace,
                                      const SaveMetadata& metadata = {});
  // A copy of a picture file's bytes as they are (a saved JPEG: its full size and metadata kept) at
  // `path`, by the same rules: through a temporary name in the same folder, replacing a file only
  // when `mayReplace`; a failure leaves nothing behind.
  static GallerySaveResult CopyFileAt(const QString& from, const QString& path, bool mayReplace);

 private:
  // Writes `bytes` at finalPath through a temporary file beside it (see SaveCopyAt).
  static GallerySaveResult PlaceAt(const QByteArray& bytes, const QString& finalPath, bool mayReplace);
  Picker picker_;
  GallerySaveResult Save(const Image& image, const QString& album, const QString& fileName,
                         const SaveMetadata& metadata);

  QString root_;
  std::optional<std::vector<QString>> cameraFolders_;
  QtImageLoader loader_;
};

}  // namespace halvane
