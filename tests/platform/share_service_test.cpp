#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop_share_service.h"
#include "platform/fakes/log_capture.h"
#include "platform/qt_image_loader.h"

using namespace halvane;

namespace {

// Red, green and alpha vary with position, so a flip, a mirror or a lost alpha shows: pixel (4, 2)
// is {80, 60, 77, 251}. Values past 255 wrap, so column 13 has red 260 - 256 = 4.
Image Gradient(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel32(x, y, {std::uint8_t(x * 20), std::uint8_t(y * 30), 77, std::uint8_t(255 - x)});
  image.Apply();
  return image;
}

}  // namespace

TEST(DesktopShareService, WritesEachShareAsANewPngInItsFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("cache/share");  // made on first use
  DesktopShareService share(folder);
  EXPECT_TRUE(share.LastSharedPath().isEmpty());
  const Image first = Gradient(5, 3);
  const Image second = Gradient(3, 5);

  LogCapture log;
  share.ShareImage(first);
  const QString firstPath = share.LastSharedPath();
  share.ShareImage(second);
  const QString secondPath = share.LastSharedPath();

  ASSERT_FALSE(firstPath.isEmpty());
  EXPECT_NE(firstPath, secondPath);
  EXPECT_EQ(QFileInfo(firstPath).absolutePath(), QDir(folder).absolutePath());
  EXPECT_TRUE(firstPath.endsWith(".png"));
  EXPECT_TRUE(log.Contains(firstPath));
  EXPECT_TRUE(log.Contains(secondPath));
  EXPECT_TRUE(log.Errors().isEmpty()) << log.Errors().join('\n').toStdString();

  QtImageLoader loader;
  const ImageLoadResult a = loader.LoadFile(firstPath, 0);
  const ImageLoadResult b = loader.LoadFile(secondPath, 0);
  ASSERT_TRUE(a.Ok() && b.Ok());
  EXPECT_EQ(a.image->Pixels32(), first.Pixels32());  // PNG keeps every byte, alpha included
  EXPECT_EQ(b.image->Pixels32(), second.Pixels32());
}

TEST(DesktopShareService, FailuresAreLoggedAndLeaveNoPath) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  DesktopShareService good(dir.filePath("share"));
  // Gives this service a path first, so the failing share below has to clear it and not merely
  // leave it empty.
  good.ShareImage(Gradient(2, 2));
  ASSERT_FALSE(good.LastSharedPath().isEmpty());
  struct Case {
    const char* what;
    DesktopShareService* service;
    Image image;
  };
  DesktopShareService blocked(blocker.fileName());
  for (const Case& c :
       {Case{"empty picture", &good, Image()}, Case{"folder is a file", &blocked, Gradient(2, 2)}}) {
    LogCapture log;
    c.service->ShareImage(c.image);
    EXPECT_TRUE(c.service->LastSharedPath().isEmpty()) << c.what;
    // Filtered to the platform's own lines, so a message from Qt does not upset the count.
    EXPECT_EQ(log.Errors().filter("halvane.platform: ").size(), 1) << c.what;
  }
}

// The cache never grows past a few pictures, and the next start clears what a run left; files
// the service did not name are never touched.
TEST(DesktopShareService, TheCacheKeepsOnlyTheLastFewShares) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("share");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Ends in .png but lacks the halvane-share- prefix, so clearing by extension alone would delete
  // it.
  QFile other(folder + "/notes.png");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  QStringList paths;
  {
    DesktopShareService share(folder);
    // Runs three shares past the limit, so old files must go during the run, while the newest has
    // to survive every round.
    for (int i = 0; i < DesktopShareService::kKeptShares + 3; ++i) {
      share.ShareImage(Gradient(2 + i, 2));
      paths << share.LastSharedPath();
      const QStringList left = QDir(folder).entryList({"halvane-share-*.png"}, QDir::Files);
      EXPECT_LE(left.size(), DesktopShareService::kKeptShares) << i;
      EXPECT_TRUE(QFileInfo::exists(paths.last())) << i;
    }
  }
  // The service is destroyed by now and its newest file is still there; it is the next constructor
  // that empties the folder.
  EXPECT_TRUE(QFileInfo::exists(paths.last()));
  DesktopShareService nextStart(folder);
  EXPECT_TRUE(QDir(folder).entryList({"halvane-share-*.png"}, QDir::Files).isEmpty());
  EXPECT_TRUE(other.exists());
}

// A file is handed on as a copy of its bytes under a new name with its own extension, so whoever
// receives it never touches the album's file; a missing file or another kind of file shares nothing.
TEST(DesktopShareService, SharesAFileAsACopyOfItsBytes) {
  QTemporaryDir dir;
  DesktopShareService share(dir.filePath("share"));
  const QString album = dir.filePath("Album.JPG");
  QFile f(album);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QByteArray bytes(3 << 20, 'j');  // more than one piece of the copy
  f.write(bytes);
  f.close();
  ASSERT_TRUE(share.ShareFile(album));
  const QString copy = share.LastSharedPath();
  EXPECT_NE(copy, album);
  EXPECT_TRUE(copy.endsWith(".jpg"));
  EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(dir.filePath("share")).absolutePath());
  QFile c(copy);
  ASSERT_TRUE(c.open(QIODevice::ReadOnly));
  EXPECT_EQ(c.readAll(), bytes);

  LogCapture log;
  EXPECT_FALSE(share.ShareFile(dir.filePath("gone.jpg")));
  EXPECT_TRUE(share.LastSharedPath().isEmpty());
  EXPECT_FALSE(share.ShareFile(dir.filePath("notes.txt")));
  EXPECT_FALSE(log.Errors().isEmpty());
  // Old shares of either kind are cleared as before: the last few stay.
  for (int i = 0; i < DesktopShareService::kKeptShares + 2; ++i) ASSERT_TRUE(share.ShareFile(album));
  EXPECT_EQ(QDir(dir.filePath("share")).entryList(QDir::Files).size(), DesktopShareService::kKeptShares);
}
