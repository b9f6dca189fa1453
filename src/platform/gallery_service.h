#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/image.h"
#include "platform/image_load_result.h"
#include "platform/permission.h"
#include "platform/photo_source.h"

namespace halvane {

// The outcome of writing a picture into the gallery.
struct GallerySaveResult {
  enum class Failure { None, NoSpace, NoAccess, Other };
  Failure failure = Failure::None;
  QString savedPath;  // where the file landed, on success
  QString error;      // a plain reason, on failure
  QString folder;     // the album's folder, when it could not be made

  bool Ok() const { return failure == Failure::None; }
};

// One picture of an album: its file and when it was last written (milliseconds since the epoch).
struct GalleryPicture {
  QString path;
  qint64 modified = 0;
  bool operator==(const GalleryPicture&) const = default;
};

// The device's photo gallery.
class IGalleryService {
 public:
  virtual ~IGalleryService() = default;

  virtual PermissionState CheckPermission(GalleryAccess access) = 0;
  // Asks the user; the answer arrives later on the main thread.
  virtual void RequestPermission(GalleryAccess access, std::function<void(PermissionState)> done) = 0;
  virtual bool CanOpenSettings() = 0;
  virtual void OpenSettings() = 0;

  // Writes `image` into the album under `fileName` (".jpg" gives a JPEG of quality 100 without
  // chroma subsampling, with the EXIF that `metadata` allows; ".png" a PNG). An existing file is
  // never replaced and a failed write leaves no file behind. `done` runs on the main thread with
  // the outcome; it may be empty.
  virtual void SaveImage(const Image& image, const QString& album, const QString& fileName,
                         std::function<void(const GallerySaveResult&)> done,
                         const SaveMetadata& metadata = {}) = 0;

  // Lets the user pick one picture; `done` gets its path, or an empty string when the user cancelled.
  virtual void PickImage(std::function<void(const QString& path)> done) = 0;

  // Loads a picked file, kept readable on the CPU, at most maxSide on the longer side.
  virtual ImageLoadResult LoadImageAtPath(const QString& path, int maxSide) = 0;

  // The pictures in an album, newest first (ties by path); none when the album does not exist.
  // Read permission is the caller's to check.
  virtual std::vector<GalleryPicture> ListAlbum(const QString& album) = 0;
  // Where a photo picker looks: the Pictures folder and the camera folders (DCIM) that exist. Safe
  // to call from any thread (a mounted card can be slow to answer).
  virtual std::vector<QString> PhotoFolders() { return {}; }
  // The photos in `folder` and its subfolders (hidden ones left out), newest first (ties by path),
  // at most `limit`. Safe to call from any thread; read permission is the caller's to check.
  virtual std::vector<GalleryPicture> ListPhotos(const QString& folder, int limit) {
    (void)folder;
    (void)limit;
    return {};
  }
  // A small copy of a picture for a thumbnail, at most maxSide on the longer side. Safe to call
  // from any thread at the same time as other calls: the gallery section decodes off the UI thread.
  virtual ImageLoadResult LoadThumbnail(const QString& path, int maxSide) = 0;
};

}  // namespace halvane
