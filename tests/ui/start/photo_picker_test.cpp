#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/background_task.h"
#include "platform/desktop_gallery_service.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/frame_clock.h"
#include "platform/services.h"
#include "support/fake_app_controller.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

using namespace halvane;

// A Pictures tree and a camera folder of a few photos, with dates a minute apart, beside a note, a
// hidden folder's photo and a file that only says it is a JPEG.
class PhotoPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    const QDateTime base(QDate(2026, 5, 1), QTime(12, 0));
    const auto put = [&](const QString& rel, const QString& from, int minutes) {
      const QString path = home.filePath(rel);
      QDir().mkpath(QFileInfo(path).absolutePath());
      if (from.isEmpty()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nothing to see");
      } else {
        ASSERT_TRUE(QFile::copy(from, path));
      }
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(base.addSecs(60 * minutes), QFileDevice::FileModificationTime));
    };
    put("Pictures/oldest.jpg", PhotoPath("rocket.jpg"), 0);
    put("Pictures/Trips/coffee.png", PhotoPath("coffee.png"), 3);
    put("Pictures/Trips/2026/newest.jpg", PhotoPath("rocket-portrait.jpg"), 9);
    put("Pictures/notes.txt", {}, 10);
    put("Pictures/.cache/hidden.jpg", PhotoPath("rocket.jpg"), 11);
    put("Pictures/not-really.jpg", {}, 1);
    put("DCIM/Camera/IMG_0001.jpg", PhotoPath("hubble-deep-field.jpg"), 6);
    gallery = std::make_unique<DesktopGalleryService>(home.filePath("Pictures"));
    gallery->SetCameraFolders({home.filePath("DCIM"), home.filePath("no-such-folder")});
    links.services = {&app, nullptr, nullptr, nullptr, gallery.get(), nullptr, nullptr, &clock};
    links.flow = &flow;
    links.settings = &settings;
    ui = std::make_unique<UIController>(links);
    links.ui = ui.get();
    ui->Init();
  }
  void TearDown() override { ui.reset(); }
  UIPhotoPicker& picker() { return *ui->photoPicker; }
  QString Path(const QString& rel) { return QFileInfo(home.filePath(rel)).canonicalFilePath(); }
  std::vector<QString> CellPaths() {
    std::vector<QString> paths;
    for (int i = 0; i < picker().cells->rowCount(); ++i) paths.push_back(picker().Cell(i)->Picture().path);
    return paths;
  }
  void OpenAndList(std::function<void(const QString&)> done) {
    picker().Open(std::move(done));
    EXPECT_TRUE(picker().IsActive());
    picker().WaitForListing();
  }

  QTemporaryDir home;
  std::unique_ptr<DesktopGalleryService> gallery;
  FakeAppServices app;
  SettingsManager settings{nullptr, nullptr};  // nothing stored
  FrameClock clock;
  test::FakeAppController flow;
  ScreenLinks links;
  std::unique_ptr<UIController> ui;
};

TEST_F(PhotoPickerTest, ListsThePicturesAndCameraFoldersNewestFirstAndOpensTheOneTapped) {
  std::vector<QString> answers;
  OpenAndList([&](const QString& p) { answers.push_back(p); });
  EXPECT_FALSE(picker().listing());
  EXPECT_EQ(picker().folderText->text(), "All photos");
  // The note and the hidden folder's photo are left out; the false JPEG is listed by its name.
  EXPECT_EQ(CellPaths(), (std::vector<QString>{Path("Pictures/Trips/2026/newest.jpg"), Path("DCIM/Camera/IMG_0001.jpg"),
                                               Path("Pictures/Trips/coffee.png"), Path("Pictures/not-really.jpg"),
                                               Path("Pictures/oldest.jpg")}));
  EXPECT_FALSE(picker().emptyMessage->active());

  // The folders, the one with the newest photo first, each with its count.
  ASSERT_EQ(picker().folders->rowCount(), 5);
  EXPECT_EQ(picker().Folder(0)->name(), "All photos");
  EXPECT_EQ(picker().Folder(0)->count(), 5);
  EXPECT_EQ(picker().Folder(1)->name(), "2026");
  EXPECT_EQ(picker().Folder(2)->name(), "Camera");
  EXPECT_EQ(picker().Folder(3)->name(), "Trips");
  EXPECT_EQ(picker().Folder(4)->name(), "Pictures");
  EXPECT_EQ(picker().Folder(4)->count(), 2);

  // Another folder is chosen from the list, which then closes.
  picker().folderButton->click();
  EXPECT_TRUE(picker().folderPanel->active());
  picker().Folder(3)->chooseButton->click();
  EXPECT_FALSE(picker().folderPanel->active());
  EXPECT_EQ(picker().folderText->text(), "Trips");
  EXPECT_EQ(CellPaths(), std::vector<QString>{Path("Pictures/Trips/coffee.png")});

  // A cell's thumbnail is decoded on a worker at reduced size.
  picker().requestThumbnail(0);
  ASSERT_TRUE(test::WaitFor([&] { return picker().Cell(0)->loaded(); }));
  const ImagePtr thumbnail = picker().Cell(0)->thumbnail->Picture();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_LE(std::max(thumbnail->Width(), thumbnail->Height()), UIPhotoPicker::kThumbnailSide);

  // A tap picks: the picker closes, lets its thumbnails go and answers once.
  picker().Cell(0)->openButton->click();
  EXPECT_EQ(answers, std::vector<QString>{Path("Pictures/Trips/coffee.png")});
  EXPECT_FALSE(picker().IsActive());
  EXPECT_EQ(picker().cells->rowCount(), 0);
  EXPECT_EQ(picker().Thumbnails().CachedCount(), 0);
}

TEST_F(PhotoPickerTest, BackClosesTheFolderListThenCancelsAndBrowseHandsThePickToTheFileDialog) {
  std::vector<QString> answers;
  auto record = [&](const QString& p) { answers.push_back(p); };
  OpenAndList(record);
  picker().folderButton->click();
  EXPECT_TRUE(ui->CloseTopLayer());  // the folder list first
  EXPECT_FALSE(picker().folderPanel->active());
  EXPECT_TRUE(picker().IsActive());
  EXPECT_TRUE(ui->CloseTopLayer());  // then the picker, as a cancel
  EXPECT_FALSE(picker().IsActive());
  EXPECT_EQ(answers, std::vector<QString>{""});

  answers.clear();
  OpenAndList(record);
  picker().Open(record);  // a new pick answers the earlier one as cancelled
  EXPECT_EQ(answers, std::vector<QString>{""});
  picker().WaitForListing();
  picker().browseButton->click();
  EXPECT_FALSE(picker().IsActive());
  EXPECT_TRUE(ui->filePicker->IsOpen());
  ui->filePicker->accepted(QUrl::fromLocalFile("/elsewhere/photo.heic"));
  EXPECT_EQ(answers, (std::vector<QString>{"", "/elsewhere/photo.heic"}));
}

TEST_F(PhotoPickerTest, AnEmptyOrMissingTreeSaysSoAndOffersTheFileDialog) {
  QDir(home.filePath("Pictures")).removeRecursively();
  QDir(home.filePath("DCIM")).removeRecursively();
  OpenAndList([](const QString&) {});
  EXPECT_EQ(picker().cells->rowCount(), 0);
  EXPECT_TRUE(picker().emptyMessage->active());
  EXPECT_EQ(picker().folders->rowCount(), 1);  // "All photos" only
  picker().folderButton->click();
  EXPECT_FALSE(picker().folderPanel->active());  // nothing to choose from
}
