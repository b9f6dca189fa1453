/*
 * Runs the start screen's gallery section against fake gallery, share and app services, from
 * picking a photo to sharing it. A picked photo is decoded on a background task, which a test
 * waits for with WaitForAll, while a share advances with the frame clock and needs Tick. The
 * loading overlay covers both stretches. The read permission is set on the fake gallery and
 * decides whether a confirmation appears when the section shows.
 */
#include <gtest/gtest.h>

#include "platform/background_task.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_share_service.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "platform/services.h"
#include "ui/ui_controller.h"

using namespace halvane;

class GallerySectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fakes go in before the controller is built, so that it finds them from the start. The
    // services they replace are kept for TearDown.
    previous_ = InstallServices({&app, nullptr, nullptr, nullptr, &gallery, nullptr, &share, &clock});
    ui = std::make_unique<UIController>();
    ui->Init();
    ui->uiStudioStart->Show();
  }
  void TearDown() override {
    // The controller goes first, while the fakes are still installed; only then do the earlier
    // services return.
    ui.reset();
    InstallServices(previous_);
  }
  UIStudioStart_Gallery& section() { return *ui->uiStudioStart->gallerySection; }
  UIAlerts& alerts() { return *ui->uiAlerts; }
  // Each tick advances the clock by a thirtieth of a second.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) clock.Tick(1.0 / 30);
  }

  FakeAppServices app;
  FakeGalleryService gallery;
  FakeShareService share;
  FrameClock clock;
  std::unique_ptr<UIController> ui;

 private:
  // Whatever was installed before the test, put back so that the next one doesn't inherit pointers
  // to this fixture's fakes.
  Services previous_;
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
  // Until the worker is done the panel stays closed and the overlay up; after this call the result
  // has reached the section.
  BackgroundTask::WaitForAll();
  EXPECT_FALSE(ui->loading->IsActive());
  EXPECT_TRUE(log.Contains("Image path: /photos/big.jpg"));
  EXPECT_EQ(gallery.LastLoadMaxSide(), 1920);
  ASSERT_TRUE(section().IsPhotoPanelOpen());
  EXPECT_EQ(section().imagePhoto->Picture(), section().BigPhoto());
  EXPECT_TRUE(section().imagePhoto->source().toString().startsWith("image://views/"));

  // Leaving the section leaves the panel open; it is still open on return.
  ui->uiStudioStart->settingsSectionButton->click();
  EXPECT_TRUE(ui->uiStudioStart->IsShowingPhotoPanel());
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_TRUE(section().IsPhotoPanelOpen());

  section().shareButton->click();
  EXPECT_TRUE(ui->loading->IsActive());
  // The click only raises the overlay. The first tick hands the picture to the share service, and
  // the second closes the panel and the overlay.
  EXPECT_TRUE(share.SharedImages().empty());
  Tick();
  ASSERT_EQ(share.SharedImages().size(), 1u);
  EXPECT_EQ(share.SharedImages()[0]->Width(), 1920);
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
  share.SetFails(true);
  section().shareButton->click();
  // Two ticks, as many as a successful share needs to finish.
  Tick();
  Tick();
  EXPECT_FALSE(ui->loading->IsActive());
  ASSERT_TRUE(ui->uiInfo->IsActive());
  EXPECT_EQ(ui->uiInfo->infoText->text(), "The picture could not be shared. Please try again.");
}

TEST_F(GallerySectionTest, ACancelOrAnUnreadablePickOpensNothing) {
  ui->uiStudioStart->gallerySectionButton->click();
  gallery.SetPickPath("");
  section().ButtonGallery->click();
  EXPECT_FALSE(section().IsPhotoPanelOpen());
  gallery.SetPickPath("/photos/broken.jpg");  // the double's load gives an error until set
  section().ButtonGallery->click();
  EXPECT_FALSE(section().IsPhotoPanelOpen());
}

TEST_F(GallerySectionTest, TheReadPermissionIsCheckedEveryTimeTheSectionShows) {
  gallery.SetPermission(GalleryAccess::Read, PermissionState::ShouldAsk);
  // A dismissed prompt leaves the state at ShouldAsk, so the second visit has to bring the
  // confirmation up again.
  gallery.SetRequestAnswer(GalleryAccess::Read, PermissionState::ShouldAsk);  // the system's prompt dismissed
  for (int i = 0; i < 2; ++i) {
    ui->uiStudioStart->gallerySectionButton->click();
    ASSERT_TRUE(alerts().IsShowingConfirmation());
    EXPECT_EQ(alerts().ConfirmationText(),
              "Halvane has no permission to pick files from your gallery, please allow to continue.");
    alerts().confirmation->acceptButton->click();
    // Leaves the section, so that the next round's click shows it anew and repeats the check.
    ui->uiStudioStart->startSectionButton->click();
  }
  // One request for each accepted confirmation, over two visits.
  EXPECT_EQ(gallery.PermissionRequests().size(), 2u);

  gallery.SetPermission(GalleryAccess::Read, PermissionState::Denied);
  ui->uiStudioStart->gallerySectionButton->click();
  EXPECT_EQ(alerts().ConfirmationText(),
            "You have denied Halvane to pick files from your gallery, please allow us on app settings to continue.");
  // Once denied, accepting opens the app's settings, where the user can still grant the
  // permission.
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
  // Leaves before any tick, and so before the point where a share hands over its picture.
  ui->uiStudioStart->startSectionButton->click();
  // One tick more than a whole share takes, so a share that was still running would show up in the
  // fake.
  Tick(3);
  EXPECT_TRUE(share.SharedImages().empty());
  EXPECT_FALSE(ui->loading->IsActive());  // the overlay came down with the stopped share
}
