/*
 * Saves pictures into folders on disk, lists and loads the pictures found there, and answers the
 * permission and picker calls of a desktop. Album saves, saves to a chosen path and plain file
 * copies share one way of writing: the finished bytes go in full to a hidden temporary file in the
 * target folder, are synced, and only then get their final name. Album saves try numbered names
 * until one is free, while the other two take their one name or fail. The constructor settles the
 * root folder and clears dead temporary files from it; album saves and listings build their paths
 * on that root.
 */
#include "platform/desktop_gallery_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QDirIterator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/jpeg_codec.h"
#include "platform/log.h"
#include "platform/native_path.h"
#include "platform/post.h"
#include "platform/temp_files.h"
#include "platform/qimage_convert.h"

namespace halvane {

namespace {

using Failure = GallerySaveResult::Failure;

GallerySaveResult Fail(Failure failure, const QString& error) {
  GallerySaveResult result;
  result.failure = failure;
  result.error = error;
  return result;
}

// Takes the error number as an argument because clean-up calls made before it, such as unlink, can
// overwrite errno. `what` is the path put in front of the system's text, so ENOSPC for /p/A gives
// NoSpace and a message that starts with "/p/A: ".
GallerySaveResult FailFromErrno(int err, const QString& what) {
  Failure failure = Failure::Other;
  // EFBIG: the file cannot grow that large here, which the user meets as a full device.
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) failure = Failure::NoSpace;
  if (err == EACCES || err == EPERM || err == EROFS) failure = Failure::NoAccess;
  return Fail(failure, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(err))));
}

// An empty name passes, so callers test for it themselves: Save refuses an empty file name but
// reads an empty album as the root folder. A NUL is refused because system calls take C strings
// and would stop at it. The dot names are compared whole, so "a..b.jpg" is fine.
bool IsPlainName(const QString& name) {
  return name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}

QByteArray Native(const QString& path) { return NativePath(path); }

// mkdir -p that keeps the reason of a failure.
int MakeFolders(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  // The search starts at index 1 to step over the leading slash. "/home/u/Trip" makes "/home",
  // then "/home/u", and then, when no slash is left, the whole path as the last round.
  for (qsizetype slash = clean.indexOf(u'/', 1);; slash = clean.indexOf(u'/', slash + 1)) {
    const QString part = slash < 0 ? clean : clean.left(slash);
    // EEXIST is passed over even when the part is a plain file. In the middle of the path that
    // makes the next mkdir fail with ENOTDIR; at the end the stat below catches it.
    if (::mkdir(Native(part).constData(), 0777) != 0 && errno != EEXIST) return errno;
    if (slash < 0) break;
  }
  struct stat st {};
  if (::stat(Native(clean).constData(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Returns 0 or an errno value. write may take fewer bytes than asked: if it takes 6 of 10, `p`
// moves on by 6 and the next round offers the remaining 4.
int WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= n;
  }
  // The data must be on disk before the name points at it.
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Gives `from` the name `to` only if nothing has that name: EEXIST when something has.
int MoveNoReplace(const QByteArray& from, const QByteArray& to) {
  // The kernel checks for the name and renames in one step, so no other process can take the name
  // in between, as it could after a separate existence test.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  // These errors mean that the call or its flag is not supported here, and lead on to the link
  // below. Any other, EEXIST included, is the answer for the caller.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  // File systems without the flag: a hard link fails rather than replace.
  if (::link(from.constData(), to.constData()) != 0) return errno;
  ::unlink(from.constData());
  return 0;
}

// An empty array is the sign of failure. `metadata` goes into a JPEG only; a PNG is written
// without it.
QByteArray Encode(const Image& image, bool jpeg, const SaveMetadata& metadata) {
  if (jpeg) {
    QString error;
    QByteArray bytes = EncodeSaveJpeg(image, metadata, &error);
    if (bytes.isEmpty()) qCWarning(lcPlatform, "Gallery: %s", qUtf8Printable(error));
    return bytes;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file name from which the writer could tell it.
  QImageWriter writer(&buffer, "png");
  if (!writer.write(QImageFromImage(image))) return {};
  return bytes;
}

// A save's temporary file: hidden, so no listing shows it, and named after its process.
constexpr char kTempPrefix[] = ".halvane-save-";
// WriteTemporary and RemoveDeadSaves both pass this prefix and suffix, and the clean-up depends on
// the two staying in step.
constexpr char kTempSuffix[] = ".tmp";

// The temporary files that saves killed mid-write left in the root folder and its albums.
void RemoveDeadSaves(const QString& root) {
  if (root.isEmpty()) return;
  const QByteArray folder = Native(root);
  int removed = RemoveDeadTemporaries(folder, kTempPrefix, kTempSuffix);
  if (DIR* dir = ::opendir(folder.constData())) {
    while (const dirent* entry = ::readdir(dir)) {
      // Passes over "." and "..", which would lead back to the root folder and up to its parent,
      // and hidden folders with them.
      if (entry->d_name[0] == '.') continue;
      const QByteArray album = folder + '/' + entry->d_name;
      struct stat info {};
      // lstat looks at the link itself, so the clean-up does not enter folders that a symbolic
      // link leads to.
      if (::lstat(album.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        removed += RemoveDeadTemporaries(album, kTempPrefix, kTempSuffix);
    }
    ::closedir(dir);
  }
  if (removed > 0)
    qCInfo(lcPlatform, "Gallery: removed %d temporary file(s) of saves that were stopped mid-write", removed);
}

// Writes `bytes` under a new hidden name in `folder` (so a later move stays on one file system),
// on disk before it returns. On failure nothing is left behind.
GallerySaveResult WriteTemporary(const QString& folder, const QByteArray& bytes, QByteArray* temp) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *temp = TemporaryName(Native(folder), kTempPrefix, QRandomGenerator::global()->generate64(), kTempSuffix);
    // O_EXCL makes the open fail if the name exists, even as a symbolic link, so an existing file
    // is never written into. That failure, EEXIST, draws a new random name; other errors end the
    // save at once, since another name in the same folder would not help.
    fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return FailFromErrno(errno, folder);
  }
  if (fd < 0) return Fail(Failure::Other, QStringLiteral("no free temporary name in %1").arg(folder));
  int err = WriteAll(fd, bytes);
  // close stands first in the condition so that it runs even after a failed write. It can report a
  // write error that came late, which counts only if there is no earlier error to keep.
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err) {
    ::unlink(temp->constData());
    return FailFromErrno(err, folder);
  }
  // From here the caller owns the file named in `temp` and must either move it or unlink it.
  return {};
}

// The fsync in WriteAll covers the file's contents, but a name is an entry in its folder, which
// has to be synced separately. Errors are ignored, as the picture is already in place.
void SyncFolder(const QString& folder) {
  if (const int dir = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

GallerySaveResult DesktopGalleryService::SaveCopyAt(const Image& image, const QString& path, bool mayReplace,
                                                    const SaveMetadata& metadata) {
  if (image.IsEmpty()) return Fail(Failure::Other, QStringLiteral("the picture is empty"));
  QFileInfo target(path);
  if (path.isEmpty() || target.fileName().isEmpty())
    return Fail(Failure::Other, QStringLiteral("no file name"));
  const QString suffix = target.suffix().toLower();
  QString finalPath = target.absoluteFilePath();
  // "photo" becomes "photo.jpg" and "photo.png" becomes "photo.png.jpg". "photo.JPG" stays as
  // typed, because the comparison uses a lower-case copy of the suffix.
  if (suffix != u"jpg" && suffix != u"jpeg") {
    // The file is a JPEG whatever was typed; the added name was not confirmed, so it is never replaced.
    finalPath += QStringLiteral(".jpg");
    mayReplace = false;
  }
  const QByteArray bytes = Encode(image, true, metadata);
  if (bytes.isEmpty()) return Fail(Failure::Other, QStringLiteral("the picture could not be encoded"));
  return PlaceAt(bytes, finalPath, mayReplace);
}

// The source is read whole into memory before anything is written, so it may even be the file that
// is being replaced. Unlike SaveCopyAt, this adds no extension to `path`.
GallerySaveResult DesktopGalleryService::CopyFileAt(const QString& from, const QString& path, bool mayReplace) {
  if (path.isEmpty() || QFileInfo(path).fileName().isEmpty()) return Fail(Failure::Other, QStringLiteral("no file name"));
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return Fail(Failure::Other, QStringLiteral("cannot read %1: %2").arg(from, source.errorString()));
  const QByteArray bytes = source.readAll();
  // readAll returns what it got before an error, so the error state is checked as well as the
  // size; otherwise a partly read file would be placed as a full copy. An empty source is also
  // refused.
  if (bytes.isEmpty() || source.error() != QFileDevice::NoError)
    return Fail(Failure::Other, QStringLiteral("cannot read %1: %2").arg(from, source.errorString()));
  return PlaceAt(bytes, QFileInfo(path).absoluteFilePath(), mayReplace);
}

// The folder of `finalPath` must already exist: nothing here creates it, and a missing one makes
// WriteTemporary fail.
GallerySaveResult DesktopGalleryService::PlaceAt(const QByteArray& bytes, const QString& finalPath, bool mayReplace) {
  const QString folder = QFileInfo(finalPath).absolutePath();
  QByteArray temp;
  if (GallerySaveResult written = WriteTemporary(folder, bytes, &temp); !written.Ok()) return written;
  // rename swaps an existing file in one step, so a reader finds either the old picture or the
  // whole new one. Until then the old file is untouched, and a failure leaves it as it was.
  const int err = mayReplace ? (::rename(temp.constData(), Native(finalPath).constData()) == 0 ? 0 : errno)
                             : MoveNoReplace(temp, Native(finalPath));
  if (err) {
    ::unlink(temp.constData());
    if (err == EEXIST) return Fail(Failure::Other, QStringLiteral("%1 already exists").arg(finalPath));
    return FailFromErrno(err, folder);
  }
  SyncFolder(folder);
  GallerySaveResult result;
  result.savedPath = finalPath;
  return result;
}

DesktopGalleryService::DesktopGalleryService(QString rootFolder) : root_(std::move(rootFolder)) {
  if (root_.isEmpty()) root_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Must come after the default is filled in, so that the clean-up searches the folder that saves
  // will use.
  RemoveDeadSaves(root_);
}

std::vector<QString> DesktopGalleryService::PhotoFolders() {
  std::vector<QString> folders;
  auto add = [&folders](const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // The canonical path resolves symbolic links, so a folder reached by two routes compares equal
    // and is listed once.
    const QString clean = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps the match to whole folder names: "/u/Pictures" holds
    // "/u/Pictures/DCIM" but not "/u/Pictures2".
    for (const QString& f : folders)
      // One already listed holds it (or is it): its photos are listed there.
      if (clean == f || clean.startsWith(f + u'/')) return;
    folders.push_back(clean);
  };
  add(root_);
  // A list that was set replaces the usual camera folders even when it is empty, which leaves the
  // root folder alone.
  if (cameraFolders_) {
    for (const QString& f : *cameraFolders_) add(f);
    return folders;
  }
  // The usual camera folders: home's, and those of a camera's card or a phone plugged in.
  add(QDir::homePath() + QStringLiteral("/DCIM"));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && volume.rootPath() != u"/")
      add(volume.rootPath() + QStringLiteral("/DCIM"));
  return folders;
}

std::vector<GalleryPicture> DesktopGalleryService::ListPhotos(const QString& folder, int limit) {
  std::vector<GalleryPicture> pictures;
  if (folder.isEmpty() || limit <= 0) return pictures;
  // Our own temporary files of a save in progress start with a dot: hidden, left out with the rest.
  QDirIterator it(folder, PhotoFilePatterns(), QDir::Files | QDir::Readable,
                  QDirIterator::Subdirectories);
  int scanned = 0;
  // The cap counts files visited, before any sorting, so in a larger tree the result holds the
  // newest of the files reached.
  while (it.hasNext() && scanned++ < kMaxScanned) {
    it.next();
    const QFileInfo info = it.fileInfo();
    pictures.push_back({info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch()});
  }
  // Files with equal times are ordered by path, so the order does not depend on how the file
  // system lists them.
  std::sort(pictures.begin(), pictures.end(), [](const GalleryPicture& a, const GalleryPicture& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  // Cut only after the sort, so that the newest are the ones kept.
  if (pictures.size() > std::size_t(limit)) pictures.resize(std::size_t(limit));
  return pictures;
}

PermissionState DesktopGalleryService::CheckPermission(GalleryAccess) { return PermissionState::Granted; }

void DesktopGalleryService::RequestPermission(GalleryAccess, std::function<void(PermissionState)> done) {
  if (done) PostToMainThread([done = std::move(done)] { done(PermissionState::Granted); });
}

void DesktopGalleryService::OpenSettings() {
  qCInfo(lcPlatform, "Gallery: a desktop has no permission settings to open");
}

void DesktopGalleryService::SaveImage(const Image& image, const QString& album, const QString& fileName,
                                      std::function<void(const GallerySaveResult&)> done,
                                      const SaveMetadata& metadata) {
  GallerySaveResult result = Save(image, album, fileName, metadata);
  if (result.Ok()) {
    qCInfo(lcPlatform, "Gallery: saved %s", qUtf8Printable(result.savedPath));
  } else {
    qCWarning(lcPlatform, "Gallery: could not save %s in album \"%s\": %s", qUtf8Printable(fileName),
              qUtf8Printable(album), qUtf8Printable(result.error));
  }
  // `result` is moved away here, so the log lines that read it have to come first.
  if (done) PostToMainThread([done = std::move(done), result = std::move(result)] { done(result); });
}

// The names and the picture are checked before the folder is made, so a refused request leaves no
// empty album behind. The picture is then encoded and written once, and only the move is repeated
// while a free name is sought.
GallerySaveResult DesktopGalleryService::Save(const Image& image, const QString& album,
                                              const QString& fileName, const SaveMetadata& metadata) {
  if (fileName.isEmpty() || !IsPlainName(fileName))
    return Fail(Failure::Other, QStringLiteral("\"%1\" is not a plain file name").arg(fileName));
  if (!album.isEmpty() && !IsPlainName(album))
    return Fail(Failure::Other, QStringLiteral("\"%1\" is not a plain album name").arg(album));
  const QFileInfo name(fileName);
  const QString suffix = name.suffix().toLower();
  const bool jpeg = suffix == u"jpg" || suffix == u"jpeg";
  if (!jpeg && suffix != u"png")
    return Fail(Failure::Other,
                QStringLiteral("\"%1\": only .jpg, .jpeg and .png can be saved").arg(fileName));
  // For ".jpg" the suffix is "jpg" and the base name is empty, so it passes the extension test and
  // is stopped here.
  if (name.completeBaseName().isEmpty())
    return Fail(Failure::Other, QStringLiteral("\"%1\" has no name before its extension").arg(fileName));
  if (image.IsEmpty()) return Fail(Failure::Other, QStringLiteral("the picture is empty"));
  // Without this an unknown Pictures folder would turn the album into a folder at "/".
  if (root_.isEmpty()) return Fail(Failure::Other, QStringLiteral("there is no Pictures folder"));

  const QString folder = album.isEmpty() ? root_ : root_ + u'/' + album;
  if (const int err = MakeFolders(folder)) {
    GallerySaveResult result = FailFromErrno(err, folder);
    result.folder = folder;
    return result;
  }

  const QByteArray bytes = Encode(image, jpeg, metadata);
  if (bytes.isEmpty()) return Fail(Failure::Other, QStringLiteral("the picture could not be encoded"));

  QByteArray temp;
  if (GallerySaveResult written = WriteTemporary(folder, bytes, &temp); !written.Ok()) return written;
  int err = 0;

  const QString base = name.completeBaseName();
  // The base runs to the last dot: "Trip.v2.JPG" splits into "Trip.v2" and ".JPG", and its second
  // candidate is "Trip.v2-2.JPG".
  const QString extension = fileName.mid(base.size());  // keeps the caller's case
  constexpr int kMaxNumber = 10000;
  for (int number = 1; number <= kMaxNumber; ++number) {
    const QString candidate =
        folder + u'/' + (number == 1 ? fileName : base + u'-' + QString::number(number) + extension);
    err = MoveNoReplace(temp, Native(candidate));
    // The name is taken, but the temporary file is still in place, ready for the next number.
    if (err == EEXIST) continue;
    if (err) break;
    // Make the new name itself durable too; a failure here loses nothing already written.
    SyncFolder(folder);
    GallerySaveResult result;
    result.savedPath = candidate;
    return result;
  }
  ::unlink(temp.constData());
  // EEXIST here means that all 10000 candidates were taken; any other error broke off the loop.
  if (err && err != EEXIST) return FailFromErrno(err, folder);
  return Fail(Failure::Other, QStringLiteral("too many files named like %1 in %2").arg(fileName, folder));
}

void DesktopGalleryService::PickImage(std::function<void(const QString& path)> done) {
  if (picker_) {
    // The picker now holds `done`, and when the answer comes is up to it.
    picker_(std::move(done));
    return;
  }
  qCInfo(lcPlatform, "Gallery: no picker on this desktop; the pick ends as a cancel");
  if (done) PostToMainThread([done = std::move(done)] { done(QString()); });
}

ImageLoadResult DesktopGalleryService::LoadImageAtPath(const QString& path, int maxSide) {
  return loader_.LoadFile(path, maxSide);
}

std::vector<GalleryPicture> DesktopGalleryService::ListAlbum(const QString& album) {
  std::vector<GalleryPicture> pictures;
  if (!album.isEmpty() && !IsPlainName(album)) return pictures;
  // The same rule as in Save, so a picture saved to an album is found under the same album name.
  // Folders inside it are not searched, unlike in ListPhotos.
  const QString folder = album.isEmpty() ? root_ : root_ + u'/' + album;
  // HEIC and AVIF too: a phone's photos copied into the album show beside the edits.
  QDirIterator it(folder,
                  {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.heic"),
                   QStringLiteral("*.heif"), QStringLiteral("*.avif")},
                  QDir::Files | QDir::Readable);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // Our own temporary files of a save in progress start with a dot and are skipped by the filter.
    pictures.push_back({info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch()});
  }
  std::sort(pictures.begin(), pictures.end(), [](const GalleryPicture& a, const GalleryPicture& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  return pictures;
}

ImageLoadResult DesktopGalleryService::LoadThumbnail(const QString& path, int maxSide) {
  // A loader of its own per call: nothing shared with the UI thread's loads.
  ImageLoadResult result = QtImageLoader().LoadFile(path, maxSide);
  result.source.reset();  // a thumbnail is never saved from
  return result;
}

}  // namespace halvane
