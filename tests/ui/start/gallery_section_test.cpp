#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/background_task.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_share_service.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "support/fake_app_controller.h"
#include "support/wait_for.h"
#include "ui/image_view_provider.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

using namespace halvane;

class GallerySectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    links.services = {&app, nullptr, nullptr, nullptr, &gallery, nullptr, &share, &clock};
    links.settings = &settings;
    links.pictures = &pictures;
    links.flow = &flow;
    ui = std::make_unique<UIController>(links);
    links.ui = ui.get();
    ui->Init();
    ui->uiStudioStart->Show();
  }
  void TearDown() override {
    ui.reset();
  }
  UIStudioStart_Gallery& section() { return *ui->uiStudioStart->gallerySection; }
  UIAlerts& alerts() { return *ui->uiAlerts; }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) clock.Tick(1.0 / 30);
  }

  FakeAppServices app;
  FakeGalleryService gallery;
  FakeShareService share;
  FrameClock clock;
  test::FakeAppController flow;
  SettingsManager settings{nullptr, nullptr};  // nothing stored
  ViewPictures pictures;
  ScreenLinks links;
  std::unique_ptr<UIController> ui;
};

TEST_F(GallerySectionTest, StartsHiddenWithAnEmptyGridAndItsPanelClosed) {
  EXPECT_FALSE(section().IsActive());
  EXPECT_FALSE(section().baseBox->active());
  EXPECT_TRUE(section().emptyGridMessage->active());
  EXPECT_FALSE(section().IsPhotoPanelOpen());
}

TEST_F(GallerySectionTest, APickShowsThePhotoLargeAndSharingClosesIt) {
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_TRUE(section().IsActive());
  EXPECT_FALSE(alerts().IsShowingConfirmation());
  gallery.SetPickPath("/photos/big.jpg");
  gallery.SetLoadResult({std::make_shared<Image>(1920, 1080, ""), {}});
  LogCapture log;
  section().ButtonGallery->click();
  EXPECT_TRUE(ui->loading->IsActive());  // decoding on a worker
  EXPECT_FALSE(section().IsPhotoPanelOpen());
  BackgroundTask::WaitForAll();
  EXPECT_FALSE(ui->loading->IsActive());
  EXPECT_TRUE(log.Contains("Image path: /photos/big.jpg"));
  EXPECT_EQ(gallery.LastLoadMaxSide(), 1920);
  ASSERT_TRUE(section().IsPhotoPanelOpen());
  EXPECT_EQ(section().imagePhoto->Picture(), section().BigPhoto());
  const QString source = section().imagePhoto->source().toString();
  ASSERT_TRUE(source.startsWith("image://views/"));
  // QML's image provider hands over the very picture, from the links' set.
  QSize size;
  const QImage shown = ImageViewProvider(&pictures).requestImage(source.mid(14), &size, {});
  EXPECT_EQ(size, QSize(section().BigPhoto()->Width(), section().BigPhoto()->Height()));
  EXPECT_EQ(shown.size(), size);

  // Leaving the section leaves the panel open; it is still open on return.
  ui->uiStudioStart->settingsSectionButton->click();
  EXPECT_TRUE(ui->uiStudioStart->IsShowingPhotoPanel());
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_TRUE(section().IsPhotoPanelOpen());

  section().shareButton->click();
  EXPECT_TRUE(ui->loading->IsActive());
  EXPECT_TRUE(share.SharedFiles().empty());
  Tick();
  // The file itself, at its full size, not the panel's copy of it.
  EXPECT_EQ(share.SharedFiles(), std::vector<QString>{"/photos/big.jpg"});
  EXPECT_TRUE(share.SharedImages().empty());
  EXPECT_TRUE(section().IsPhotoPanelOpen());
  Tick();
  EXPECT_FALSE(ui->loading->IsActive());
  EXPECT_FALSE(section().IsPhotoPanelOpen());
}

TEST_F(GallerySectionTest, AShareThatFailsSaysSo) {
  gallery.SetPickPath("/photos/big.jpg");
  gallery.SetLoadResult({std::make_shared<Image>(64, 48, ""), {}});
  section().ButtonGallery->click();
  BackgroundTask::WaitForAll();
  ASSERT_TRUE(section().IsPhotoPanelOpen());
  // Set after the photo has loaded, so the failure belongs to the share alone. The overlay must
  // come down here as it does on success.
  share.SetFails(true);
  section().shareButton->click();
  Tick();
  Tick();
  EXPECT_FALSE(ui->loading->IsActive());
  ASSERT_TRUE(ui->uiInfo->IsActive());
  EXPECT_EQ(ui->uiInfo->infoText->text(), "The picture could not be shared. Please try again.");
}

TEST_F(GallerySectionTest, ACancelOrAnUnreadablePickOpensNothing) {
  ui->uiStudioStart->gallerySectionButton->click();
  // An empty path is the picker's way to report a cancel.
  gallery.SetPickPath("");
  section().ButtonGallery->click();
  EXPECT_FALSE(section().IsPhotoPanelOpen());
  gallery.SetPickPath("/photos/broken.jpg");  // the double's load gives an error until set
  section().ButtonGallery->click();
  EXPECT_FALSE(section().IsPhotoPanelOpen());
}

TEST_F(GallerySectionTest, TheReadPermissionIsCheckedEveryTimeTheSectionShows) {
  gallery.SetPermission(GalleryAccess::Read, PermissionState::ShouldAsk);
  gallery.SetRequestAnswer(GalleryAccess::Read, PermissionState::ShouldAsk);  // the system's prompt dismissed
  // The state stays at ShouldAsk after a request, so a second visit must ask again. Going to the
  // start section in between is needed, since the check runs when the section shows.
  for (int i = 0; i < 2; ++i) {
    ui->uiStudioStart->gallerySectionButton->click();
    ASSERT_TRUE(alerts().IsShowingConfirmation());
    EXPECT_EQ(alerts().ConfirmationText(),
              "Halvane has no permission to pick files from your gallery, please allow to continue.");
    alerts().confirmation->acceptButton->click();
    ui->uiStudioStart->startSectionButton->click();
  }
  EXPECT_EQ(gallery.PermissionRequests().size(), 2u);

  gallery.SetPermission(GalleryAccess::Read, PermissionState::Denied);
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_EQ(alerts().ConfirmationText(),
            "You have denied Halvane to pick files from your gallery, please allow us on app settings to continue.");
  // With the state Denied, accepting leads to the app settings, as the system has already been
  // answered.
  alerts().confirmation->acceptButton->click();
  EXPECT_EQ(gallery.OpenSettingsCount(), 1);
  section().ButtonGallery->click();  // denied: the button does nothing
  EXPECT_EQ(gallery.PickCount(), 0);
}

TEST_F(GallerySectionTest, HidingStopsAShareHalfWay) {
  ui->uiStudioStart->gallerySectionButton->click();
  gallery.SetPickPath("/photos/a.jpg");
  gallery.SetLoadResult({std::make_shared<Image>(10, 10, ""), {}});
  section().ButtonGallery->click();
  section().shareButton->click();
  ui->uiStudioStart->startSectionButton->click();
  Tick(3);
  EXPECT_TRUE(share.SharedFiles().empty());
  EXPECT_FALSE(ui->loading->IsActive());  // the overlay came down with the stopped share
}

namespace {
ImagePtr Picture(int w, int h) { return std::make_shared<Image>(w, h, ""); }
// Lists the album paths in grid order, first cell first, so a test can compare content and order
// in one check.
std::vector<QString> PathsOf(UIStudioStart_Gallery& section) {
  std::vector<QString> paths;
  for (int i = 0; i < section.boxes->rowCount(); ++i) paths.push_back(section.Box(i)->Picture().path);
  return paths;
}
}  // namespace

// The user's own edits: the album's pictures, newest first, thumbnails decoded on worker threads
// and answered later; an unreadable one stays an empty cell; showing again decodes nothing anew
// unless a picture changed.
TEST_F(GallerySectionTest, TheAlbumsPicturesShowNewestFirstAsThumbnailsDecodedOffTheUiThread) {
  // The times are given out of order, so the grid has to sort by them: 3000, 2000, 1000.
  // broken.jpg gets no thumbnail below, which makes its decode fail.
  gallery.SetAlbum("Halvane", {{"/album/old.jpg", 1000}, {"/album/new.jpg", 3000}, {"/album/broken.jpg", 2000}});
  const ImagePtr newer = Picture(384, 288), older = Picture(288, 384);
  gallery.SetThumbnail("/album/new.jpg", newer);
  gallery.SetThumbnail("/album/old.jpg", older);
  ui->uiStudioStart->gallerySectionButton->click();

  EXPECT_EQ(PathsOf(section()), (std::vector<QString>{"/album/new.jpg", "/album/broken.jpg", "/album/old.jpg"}));
  EXPECT_FALSE(section().emptyGridMessage->active());
  EXPECT_FALSE(section().baseBox->active());
  EXPECT_FALSE(section().Box(0)->loaded());  // the answer comes later, never inside the call
  // Polls until all three cells have had their answer. A failed decode counts as loaded too, with
  // a null picture.
  ASSERT_TRUE(test::WaitFor([&] {
    for (int i = 0; i < 3; ++i)
      if (!section().Box(i)->loaded()) return false;
    return true;
  }));
  EXPECT_EQ(section().Box(0)->thumbnail->Picture(), newer);
  EXPECT_EQ(section().Box(1)->thumbnail->Picture(), nullptr);
  EXPECT_EQ(section().Box(2)->thumbnail->Picture(), older);
  EXPECT_EQ(section().Box(0)->fileName(), "new");
  EXPECT_EQ(gallery.ThumbnailLoads(), 3);
  EXPECT_EQ(gallery.ThumbnailLoadsOnMainThread(), 0);
  EXPECT_EQ(gallery.LastThumbnailMaxSide(), UIStudioStart_Gallery::kThumbnailSide);

  // Shown again: the same cells from the cache. A picture written again is decoded afresh, and
  // one gone from the album leaves the grid and the cache.
  ui->uiStudioStart->startSectionButton->click();
  ui->uiStudioStart->gallerySectionButton->click();
  // Still three, so the failed decode of broken.jpg is remembered as well and not tried again.
  EXPECT_EQ(gallery.ThumbnailLoads(), 3);
  EXPECT_TRUE(section().Box(0)->loaded());
  // new.jpg moves from 3000 to 4000, which makes its cached thumbnail stale; old.jpg keeps 1000
  // and needs no new decode; broken.jpg is gone.
  gallery.SetAlbum("Halvane", {{"/album/new.jpg", 4000}, {"/album/old.jpg", 1000}});
  ui->uiStudioStart->startSectionButton->click();
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_EQ(PathsOf(section()), (std::vector<QString>{"/album/new.jpg", "/album/old.jpg"}));
  EXPECT_TRUE(section().Box(1)->loaded());
  ASSERT_TRUE(test::WaitFor([&] { return section().Box(0)->loaded(); }));
  // Three decodes earlier plus the one for new.jpg; the cache is left with the two pictures still
  // in the album.
  EXPECT_EQ(gallery.ThumbnailLoads(), 4);
  EXPECT_EQ(section().Thumbnails().CachedCount(), 2);
}

TEST_F(GallerySectionTest, AnEmptyAlbumOrNoReadPermissionShowsTheEmptyGridMessage) {
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_EQ(section().boxes->rowCount(), 0);
  EXPECT_TRUE(section().emptyGridMessage->active());

  // A picture is put in the album so that the empty grid below comes from the missing permission
  // and not from an empty album.
  gallery.SetAlbum("Halvane", {{"/album/a.jpg", 1}});
  gallery.SetThumbnail("/album/a.jpg", Picture(10, 10));
  for (PermissionState state : {PermissionState::Denied, PermissionState::ShouldAsk}) {
    gallery.SetPermission(GalleryAccess::Read, state);
    ui->uiStudioStart->startSectionButton->click();
    ui->uiStudioStart->gallerySectionButton->click();
    EXPECT_TRUE(alerts().IsShowingConfirmation());  // the section's permission message, as before
    EXPECT_EQ(section().boxes->rowCount(), 0) << int(state);
    EXPECT_TRUE(section().emptyGridMessage->active());
    // Closes the message without an answer, so the next round starts with none showing.
    alerts().HideConfirmation();
  }
  EXPECT_EQ(gallery.ThumbnailLoads(), 0);
}

// A cell opens its picture large, loaded as a pick is; "Edit again" takes it to the start section,
// where the mode chosen next starts with it.
TEST_F(GallerySectionTest, ACellOpensItsPictureLargeAndEditAgainStartsTheChosenModeWithIt) {
  gallery.SetAlbum("Halvane", {{"/album/edit.jpg", 5}});
  gallery.SetThumbnail("/album/edit.jpg", Picture(384, 288));
  ui->uiStudioStart->gallerySectionButton->click();
  // The large picture is loaded from the cell's path and is not the thumbnail scaled up, so it has
  // a result of its own.
  gallery.SetLoadResult({Picture(1920, 1440), {}});
  section().Box(0)->openButton->click();
  BackgroundTask::WaitForAll();  // the pick's decode runs on a worker
  EXPECT_EQ(gallery.LastLoadPath(), "/album/edit.jpg");
  EXPECT_EQ(gallery.LastLoadMaxSide(), 1920);
  ASSERT_TRUE(section().IsPhotoPanelOpen());

  // "Edit again" offers the three modes; Frame starts the frame edit on this picture.
  EXPECT_FALSE(section().editModePanel->active());
  section().editButton->click();
  ASSERT_TRUE(section().editModePanel->active());
  // A different size from the 1920 x 1440 shown large, so a width of 800 in the flow proves that
  // the intake read the path again.
  gallery.SetLoadResult({Picture(800, 600), {}});
  section().editFrameButton->click();
  BackgroundTask::WaitForAll();  // the intake decodes on a worker
  EXPECT_FALSE(section().IsPhotoPanelOpen());
  EXPECT_FALSE(section().editModePanel->active());
  EXPECT_TRUE(ui->uiStudioStart->IsShowingMainPage());
  EXPECT_FALSE(section().IsActive());
  EXPECT_EQ(flow.mode, StudioEditMode::Frame);
  EXPECT_EQ(gallery.LastLoadPath(), "/album/edit.jpg");
  ASSERT_NE(flow.photo, nullptr);
  EXPECT_EQ(flow.photo->Width(), 800);
  EXPECT_GT(flow.nextCount, 0);
  EXPECT_FALSE(ui->uiStudioStart->startSection->selectPhotoPanel->active());

  // A picture gone meanwhile: the intake's message, and the start section's panel to pick another.
  ui->uiStudioStart->gallerySectionButton->click();
  section().Box(0)->openButton->click();
  BackgroundTask::WaitForAll();
  section().editButton->click();
  // An empty result stands for a file that can no longer be read. It is set after the panel has
  // opened its picture, so just the intake fails.
  gallery.SetLoadResult({});
  // The count is compared with its value from just before the click, as the Frame edit above has
  // already raised it.
  const int before = flow.nextCount;
  section().editSwapButton->click();
  BackgroundTask::WaitForAll();
  EXPECT_EQ(flow.nextCount, before);
  EXPECT_TRUE(ui->uiStudioStart->startSection->selectPhotoPanel->active());
}
