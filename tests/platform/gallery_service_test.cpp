#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "support/test_files.h"
#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "platform/desktop_gallery_service.h"
#include "platform/fakes/log_capture.h"
#include "platform/qt_image_loader.h"

using namespace halvane;
using Failure = GallerySaveResult::Failure;

namespace {

// Runs the event loop until the answer has come, for at most a few seconds.
template <typename T>
bool WaitFor(const std::optional<T>& answer) {
  // Five seconds, in milliseconds. An answer already there returns at once; otherwise each pass
  // handles events for up to 20 ms and then looks at the answer and the clock again.
  const QDeadlineTimer deadline(5000);
  while (!answer && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return answer.has_value();
}

// Saves and waits for the report, checking it did not come inside the call.
GallerySaveResult SaveAndWait(DesktopGalleryService& gallery, const Image& image, const QString& album,
                              const QString& name) {
  std::optional<GallerySaveResult> result;
  gallery.SaveImage(image, album, name, [&](const GallerySaveResult& r) { result = r; });
  EXPECT_FALSE(result) << "the report must be queued";
  EXPECT_TRUE(WaitFor(result));
  return result.value_or(GallerySaveResult{Failure::Other, {}, "no answer", {}});
}

// 16 x 16, red above and blue below, so a flip shows (large enough for JPEG's 8 x 8 blocks).
Image TwoRows() {
  Image image(16, 16);
  image.ForEachPixel([](Color32& p) { p = {0, 0, 255, 255}; });
  // Row 0 is the bottom one, so rows 8 to 15 are the upper half. Each half is one row of 8 x 8
  // blocks, which keeps red and blue out of the same block.
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.SetPixel32(x, y, {255, 0, 0, 255});
  image.Apply();
  return image;
}

// Everything in a folder, hidden files included.
QStringList Entries(const QString& folder) {
  // Sorted by name, because the tests compare with lists in that order. QDir leaves out dot files
  // unless Hidden is given.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Root ignores permission bits; while this lives, this thread's permission checks apply to it too.
class PermissionChecksOn {
 public:
  // Clears three capabilities for the calling thread. Another thread keeps its own, so the guard
  // holds for a save that writes on the test's thread.
  PermissionChecksOn() {
    // Without the old sets there is nothing to put back, so changed_ stays false and nothing is
    // altered.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface holds 64 capabilities in two 32-bit halves. The three cleared
    // here are numbers 1, 2 and 3, so all lie in the first half.
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    // The permitted set is left alone; without it the destructor could not raise the effective
    // bits again. For a process without these capabilities nothing changes.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    changed_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~PermissionChecksOn() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

}  // namespace

TEST(DesktopGalleryService, SavesJpegAndPngIntoTheAlbumFolder) {
  QTemporaryDir root;
  DesktopGalleryService gallery(root.path());
  QtImageLoader loader;
  const Image image = TwoRows();

  const GallerySaveResult png = SaveAndWait(gallery, image, "Halvane", "edit.png");
  ASSERT_TRUE(png.Ok()) << png.error.toStdString();
  EXPECT_EQ(png.savedPath, root.filePath("Halvane/edit.png"));
  const ImageLoadResult back = loader.LoadFile(png.savedPath, 0);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.image->Pixels32(), image.Pixels32());  // lossless and the right way up

  // An upper-case extension picks JPEG as well and is kept in the file's name.
  const GallerySaveResult jpg = SaveAndWait(gallery, image, "Halvane", "edit.JPEG");
  ASSERT_TRUE(jpg.Ok()) << jpg.error.toStdString();
  EXPECT_EQ(jpg.savedPath, root.filePath("Halvane/edit.JPEG"));
  EXPECT_TRUE(ReadAll(jpg.savedPath).startsWith("\xFF\xD8\xFF"));
  const ImageLoadResult jpgBack = loader.LoadFile(jpg.savedPath, 0);
  ASSERT_TRUE(jpgBack.Ok());
  // Row 13 lies in the red upper half; had the picture been flipped, this pixel would be blue. The
  // thresholds leave room for JPEG's rounding.
  const Color32 top = jpgBack.image->GetPixel32(2, 13);
  EXPECT_TRUE(top.r > 240 && top.b < 15) << int(top.r) << "," << int(top.b);  // quality 100 and upright

  EXPECT_EQ(Entries(root.filePath("Halvane")), QStringList({"edit.JPEG", "edit.png"}));  // no temporary left
}

TEST(DesktopGalleryService, ATakenNameIsNeverReplaced) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("Album");
  QFile existing(root.filePath("Album/photo.jpg"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep me");
  existing.close();

  DesktopGalleryService gallery(root.path());
  const Image image = TwoRows();
  // The number goes before the extension and starts at 2; a name already numbered is skipped, so
  // the next save gets 3.
  const GallerySaveResult second = SaveAndWait(gallery, image, "Album", "photo.jpg");
  const GallerySaveResult third = SaveAndWait(gallery, image, "Album", "photo.jpg");
  ASSERT_TRUE(second.Ok() && third.Ok());
  EXPECT_EQ(second.savedPath, root.filePath("Album/photo-2.jpg"));
  EXPECT_EQ(third.savedPath, root.filePath("Album/photo-3.jpg"));
  EXPECT_EQ(ReadAll(root.filePath("Album/photo.jpg")), "keep me");
  EXPECT_EQ(Entries(root.filePath("Album")), QStringList({"photo-2.jpg", "photo-3.jpg", "photo.jpg"}));
}

TEST(DesktopGalleryService, RefusesNamesThatLeaveTheAlbumAndUnknownTypes) {
  struct Case {
    const char* album;
    const char* fileName;
  };
  const Case cases[] = {
      {"Album", "../escape.jpg"},
      {"Album", "sub/x.jpg"},
      {"Album", ".."},
      {"Album", "."},
      {"Album", ""},
      {"Album", "a\\b.png"},
      {"../up", "x.jpg"},
      {"a/b", "x.jpg"},
      {"..", "x.jpg"},
      {"Album", "x.gif"},
      {"Album", "x"},
      {"Album", ".png"},
  };
  QTemporaryDir top;
  // Not created here, so the test can tell that a refused save makes no folder. It lies one level
  // down because "../up" would land beside it, in the folder listed at the end.
  const QString root = top.filePath("root");
  DesktopGalleryService gallery(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.album << " / " << c.fileName);
    LogCapture log;
    const GallerySaveResult r = SaveAndWait(gallery, TwoRows(), c.album, c.fileName);
    EXPECT_EQ(r.failure, Failure::Other);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.savedPath.isEmpty());
    EXPECT_EQ(log.Errors().filter("halvane.platform: ").size(), 1);
  }
  EXPECT_EQ(Entries(top.path()), QStringList());  // nothing written anywhere, not even the root
}

TEST(DesktopGalleryService, UnwritableFolderIsNoAccessAndLeavesNothing) {
  QTemporaryDir top;
  const QString root = top.filePath("root");
  ASSERT_TRUE(QDir().mkpath(root + "/Locked"));
  QFile::setPermissions(root + "/Locked", QFile::ReadOwner | QFile::ExeOwner);
  DesktopGalleryService gallery(root);
  GallerySaveResult inLocked, newAlbum;
  {
    PermissionChecksOn checks;
    // Shows that the guard works in this environment before the service is judged by it.
    QFile probe(root + "/Locked/probe");
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly))
        << "the folder is still writable, so NoAccess cannot be shown";
    inLocked = SaveAndWait(gallery, TwoRows(), "Locked", "x.png");
    // Locks the root in turn: "New" does not exist, so the save has to fail at making the folder,
    // not at writing the file.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner);
    newAlbum = SaveAndWait(gallery, TwoRows(), "New", "x.png");
  }
  // Write permission comes back once the saves are done, so that QTemporaryDir can delete the
  // tree.
  QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(root + "/Locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(inLocked.failure, Failure::NoAccess) << inLocked.error.toStdString();
  EXPECT_EQ(newAlbum.failure, Failure::NoAccess) << newAlbum.error.toStdString();
  EXPECT_EQ(Entries(root), QStringList({"Locked"}));
  EXPECT_EQ(Entries(root + "/Locked"), QStringList());
}

// While this lives, no file of this process may grow past `bytes`: a write beyond fails with EFBIG,
// as one on a full device fails with ENOSPC, after a part of it was written.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG. It is set
    // before the limit, so no write meets the limit without it.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered. A process without privileges may raise it up to the hard
    // limit again, which the destructor relies on.
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
  bool ok_ = false;
};

TEST(DesktopGalleryService, AFullDeviceIsNoSpaceAndLeavesNoHalfWrittenFile) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir().mkpath(root.filePath("Halvane")));
  DesktopGalleryService gallery(root.path());
  Image noisy(256, 256);
  // A fixed seed gives the same picture on each run. Noise hardly compresses: 4096 bytes for 65536
  // pixels would be half a bit per pixel.
  std::uint32_t seed = 7;
  noisy.ForEachPixel([&](Color32& p) {
    seed = seed * 1664525u + 1013904223u;
    p = {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8), 255};
  });
  noisy.Apply();
  GallerySaveResult result;
  {
    // The limit holds for the whole process, so it covers the save alone and is lifted before the
    // checks.
    FileSizeLimit limit(4096);  // the JPEG of this noise is far larger
    ASSERT_TRUE(limit.Ok());
    result = SaveAndWait(gallery, noisy, "Halvane", "full.jpg");
  }
  EXPECT_EQ(result.failure, Failure::NoSpace) << result.error.toStdString();
  // The album was there beforehand, so an empty listing means that the part already written was
  // removed.
  EXPECT_EQ(Entries(root.filePath("Halvane")), QStringList());
}

TEST(DesktopGalleryService, ASavedJpegCarriesWhatTheMetadataKeeps) {
  QTemporaryDir root;
  DesktopGalleryService gallery(root.path());
  std::optional<GallerySaveResult> result;
  gallery.SaveImage(TwoRows(), "Halvane", "kept.jpg", [&](const GallerySaveResult& r) { result = r; },
                    {test::CameraExif(8, true), false, {}});
  ASSERT_TRUE(WaitFor(result));
  ASSERT_TRUE(result->Ok()) << result->error.toStdString();
  const test::JpegInfo info = test::InspectJpeg(ReadAll(result->savedPath));
  EXPECT_EQ(info.hSampling, std::vector<int>({1, 1, 1}));
  EXPECT_TRUE(info.allQuantOnes);
  const test::ExifFields exif = test::ReadExifFields(info.exif);
  EXPECT_EQ(exif.orientation, 1);
  EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
  EXPECT_EQ(exif.gpsEntries, 0);
}

TEST(DesktopGalleryService, EmptyPictureIsAnError) {
  QTemporaryDir root;
  DesktopGalleryService gallery(root.path());
  const GallerySaveResult r = SaveAndWait(gallery, Image(), "Album", "x.png");
  EXPECT_EQ(r.failure, Failure::Other);
  // A refused picture leaves no album folder behind either.
  EXPECT_EQ(Entries(root.path()), QStringList());
}

TEST(DesktopGalleryService, DesktopPermissionsPickerAndLoading) {
  QTemporaryDir root;
  DesktopGalleryService gallery(root.path());
  EXPECT_EQ(gallery.CheckPermission(GalleryAccess::Read), PermissionState::Granted);
  EXPECT_EQ(gallery.CheckPermission(GalleryAccess::Write), PermissionState::Granted);
  EXPECT_FALSE(gallery.CanOpenSettings());

  std::optional<PermissionState> permission;
  gallery.RequestPermission(GalleryAccess::Write, [&](PermissionState s) { permission = s; });
  EXPECT_FALSE(permission);
  ASSERT_TRUE(WaitFor(permission));
  EXPECT_EQ(*permission, PermissionState::Granted);

  LogCapture log;
  std::optional<QString> picked;
  gallery.PickImage([&](const QString& path) { picked = path; });
  EXPECT_FALSE(picked);
  ASSERT_TRUE(WaitFor(picked));
  EXPECT_EQ(*picked, QString());  // a cancel
  EXPECT_EQ(log.Lines().filter("halvane.platform: ").size(), 1);

  gallery.SaveImage(TwoRows(), "Album", "no-listener.png", {});  // an empty callback is allowed
  // Looked at with no event loop in between: the file is written inside the call, and only a
  // report would be queued.
  EXPECT_TRUE(QFile::exists(root.filePath("Album/no-listener.png")));

  const ImageLoadResult loaded = gallery.LoadImageAtPath(PhotoPath("coffee.png"), 300);
  ASSERT_TRUE(loaded.Ok());
  // The limit holds for the longer side and the other follows in proportion.
  EXPECT_EQ(loaded.image->Width(), 300);
  EXPECT_EQ(loaded.image->Height(), 200);
}

// A copy where the save dialog pointed: the album's JPEG, a replacement only where the dialog asked,
// a ".jpg" added to another name (and then never a replacement), and no temporary file left.
TEST(DesktopGalleryService, ACopyAtAChosenPathIsTheAlbumsJpegAndReplacesOnlyWhatTheDialogConfirmed) {
  QTemporaryDir root;
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  struct Case {
    const char* name;
    bool existing;
    bool mayReplace;
    bool ok;
    const char* landsAs;
  };
  const Case cases[] = {{"new.jpg", false, true, true, "new.jpg"},
                        {"old.jpg", true, true, true, "old.jpg"},
                        {"kept.jpg", true, false, false, nullptr},
                        {"named", false, true, true, "named.jpg"},
                        {"shot.png", false, true, true, "shot.png.jpg"}};
  for (const Case& c : cases) {
    if (c.existing) write(c.name, "earlier");
    const GallerySaveResult r = DesktopGalleryService::SaveCopyAt(
        TwoRows(), root.filePath(c.name), c.mayReplace, {test::CameraExif(1, true), false, {}});
    EXPECT_EQ(r.Ok(), c.ok) << c.name << ": " << r.error.toStdString();
    if (c.ok) {
      EXPECT_EQ(r.savedPath, root.filePath(c.landsAs)) << c.name;
      const test::JpegInfo info = test::InspectJpeg(ReadAll(r.savedPath));
      EXPECT_EQ(info.hSampling, std::vector<int>({1, 1, 1})) << c.name;
      EXPECT_TRUE(info.allQuantOnes) << c.name;
    } else {
      EXPECT_EQ(ReadAll(root.filePath(c.name)), "earlier") << c.name;  // untouched
    }
  }
  // "named.jpg" exists now: a second "named" must not replace it, since nobody confirmed that name.
  write("named.jpg", "earlier");
  EXPECT_FALSE(DesktopGalleryService::SaveCopyAt(TwoRows(), root.filePath("named"), true).Ok());
  EXPECT_EQ(ReadAll(root.filePath("named.jpg")), "earlier");
  EXPECT_EQ(QDir(root.path()).entryList({".halvane-save-*"}, QDir::Files | QDir::Hidden), QStringList());
  // A folder that does not exist is a failure, not a crash or a file elsewhere.
  EXPECT_FALSE(
      DesktopGalleryService::SaveCopyAt(TwoRows(), root.filePath("no/such/folder/x.jpg"), true).Ok());
}

// A copy of a file's bytes lands whole or not at all, and replaces only when allowed.
TEST(DesktopGallerySaveCopy, CopiesAFileByteForByteAndReplacesOnlyWhenAllowed) {
  QTemporaryDir root;
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write("album.jpg", "the album's picture");
  write("taken.jpg", "earlier");
  const GallerySaveResult fresh = DesktopGalleryService::CopyFileAt(root.filePath("album.jpg"), root.filePath("copy.jpg"), false);
  ASSERT_TRUE(fresh.Ok()) << fresh.error.toStdString();
  EXPECT_EQ(ReadAll(root.filePath("copy.jpg")), "the album's picture");
  EXPECT_FALSE(DesktopGalleryService::CopyFileAt(root.filePath("album.jpg"), root.filePath("taken.jpg"), false).Ok());
  EXPECT_EQ(ReadAll(root.filePath("taken.jpg")), "earlier");
  EXPECT_TRUE(DesktopGalleryService::CopyFileAt(root.filePath("album.jpg"), root.filePath("taken.jpg"), true).Ok());
  EXPECT_EQ(ReadAll(root.filePath("taken.jpg")), "the album's picture");
  EXPECT_FALSE(DesktopGalleryService::CopyFileAt(root.filePath("gone.jpg"), root.filePath("x.jpg"), true).Ok());
  EXPECT_FALSE(QFile::exists(root.filePath("x.jpg")));
  EXPECT_FALSE(DesktopGalleryService::CopyFileAt(root.filePath("album.jpg"), root.filePath("no/such/x.jpg"), true).Ok());
  EXPECT_EQ(QDir(root.path()).entryList({".halvane-save-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// The album as the gallery section lists it: its JPEG, PNG, HEIC and AVIF files, newest first, nothing else.
TEST(DesktopGalleryAlbum, ListsItsPicturesNewestFirstAndNothingOutsideIt) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  DesktopGalleryService gallery(root.path());
  EXPECT_TRUE(gallery.ListAlbum("Halvane").empty());  // no album yet

  const QString album = root.path() + "/Halvane";
  ASSERT_TRUE(QDir().mkpath(album));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const struct {
    const char* name;
    int ageSeconds;
  } files[] = {{"a.jpg", 300}, {"b.PNG", 100}, {"c.jpeg", 200}, {"d.heic", 400}, {"e.avif", 500},
               {"notes.txt", 0}, {".halvane-save-1.tmp", 0}};
  for (const auto& f : files) {
    QFile file(album + "/" + f.name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();  // a later flush would stamp the file again
    ASSERT_TRUE(file.setFileTime(now.addSecs(-f.ageSeconds), QFileDevice::FileModificationTime));
  }
  QFile outside(root.path() + "/elsewhere.jpg");
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));

  std::vector<QString> names;
  for (const GalleryPicture& p : gallery.ListAlbum("Halvane")) names.push_back(QFileInfo(p.path).fileName());
  EXPECT_EQ(names, (std::vector<QString>{"b.PNG", "c.jpeg", "a.jpg", "d.heic", "e.avif"}));
  EXPECT_TRUE(gallery.ListAlbum("../" + QFileInfo(root.path()).fileName()).empty());
  EXPECT_TRUE(gallery.ListAlbum("Halvane/..").empty());
}

TEST(DesktopGalleryAlbum, AThumbnailIsReducedAndCarriesNoSourceForASave) {
  QTemporaryDir root;
  DesktopGalleryService gallery(root.path());
  const ImageLoadResult thumb = gallery.LoadThumbnail(PhotoPath("large-2400x1600.png"), 384);
  ASSERT_TRUE(thumb.Ok()) << thumb.error.toStdString();
  EXPECT_EQ(thumb.image->Width(), 384);
  EXPECT_EQ(thumb.image->Height(), 256);
  EXPECT_EQ(thumb.source, nullptr);
  EXPECT_FALSE(gallery.LoadThumbnail(root.path() + "/missing.jpg", 384).Ok());
  // A phone's HEIC, through the decode helper, upright.
  const ImageLoadResult heic = gallery.LoadThumbnail(PhotoPath("rocket-rotated.heic"), 384);
  ASSERT_TRUE(heic.Ok()) << heic.error.toStdString();
  EXPECT_EQ(QSize(heic.image->Width(), heic.image->Height()), QSize(256, 384));
}

namespace {

// A save killed in the middle of its write, as a kill -9 or a crash stops it: a child process
// writes with a file-size limit and the default action of SIGXFSZ, which kills it where the write
// crosses the limit. Returns the child's process id, gone by then.
pid_t SaveKilledMidWrite(const QString& root, const Image& image) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0}, small{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &small);
    DesktopGalleryService gallery(root);
    gallery.SaveImage(image, "Halvane", "killed.jpg", nullptr);
    ::_exit(0);  // not reached: the write is far larger than the limit
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  return child;
}

}  // namespace

// After a kill mid-save and a new start, the album holds only whole pictures: the temporary file
// the killed save left is named after its process, and the start removes it. A save still under
// way in a live process, and what is not a save's, stay.
TEST(DesktopGalleryAlbum, AfterAKillMidSaveTheNextStartLeavesOnlyWholePictures) {
  QTemporaryDir root;
  const QString album = root.filePath("Halvane");
  Image noisy(512, 512);
  std::uint32_t seed = 11;
  noisy.ForEachPixel([&](Color32& p) {
    seed = seed * 1664525u + 1013904223u;
    p = {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8), 255};
  });
  noisy.Apply();
  {
    DesktopGalleryService gallery(root.path());
    ASSERT_TRUE(SaveAndWait(gallery, TwoRows(), "Halvane", "whole.jpg").Ok());
  }
  const pid_t killed = SaveKilledMidWrite(root.path(), noisy);
  const QStringList left = QDir(album).entryList({QStringLiteral(".halvane-save-*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].startsWith(QStringLiteral(".halvane-save-%1-").arg(killed))) << left[0].toStdString();
  // A save under way in this (live) process, an earlier version's fresh one, and a file of the user's.
  const QString live = QStringLiteral("%1/.halvane-save-%2-00000000000000aa.tmp").arg(album).arg(::getpid());
  ASSERT_TRUE(test::WriteFile(live, "in progress"));
  ASSERT_TRUE(test::WriteFile(album + "/.halvane-save-00000000000000bb.tmp", "fresh"));
  ASSERT_TRUE(test::WriteFile(album + "/.halvane-notes", "mine"));
  // An earlier version's, from before the last hour: no save takes that long.
  const QString old = album + "/.halvane-save-00000000000000cc.tmp";
  ASSERT_TRUE(test::WriteFile(old, "old"));
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
  }

  DesktopGalleryService restarted(root.path());
  EXPECT_EQ(Entries(album), (QStringList{".halvane-notes", ".halvane-save-00000000000000bb.tmp",
                                         QFileInfo(live).fileName(), "whole.jpg"}));
  const std::vector<GalleryPicture> pictures = restarted.ListAlbum("Halvane");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(restarted.LoadImageAtPath(pictures[0].path, 0).Ok());
}
