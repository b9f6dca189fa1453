/*
 * Runs the start screen inside a real UIController over fake services and a fake flow, by pressing
 * its buttons and reading back what the flow, the fakes and the panels hold. A mode button sets
 * flow.mode and opens the select-photo panel; a pick, a camera picture, a drop or a startup photo
 * then supplies a path. The path is decoded on a worker, and a success lands as flow.photo with
 * nextCount one higher, so tests call Settle() before checking it. Tests that put their own
 * service into links restore the fixture's before they end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "platform/background_task.h"
#include "platform/desktop_gallery_service.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_camera_service.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "support/fake_app_controller.h"
#include "support/test_paths.h"
#include "ui/settings_manager.h"
#include "ui/locales.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FakeAppController;

class StartScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    links.services = {&app, nullptr, nullptr, nullptr, &gallery, &camera, nullptr, &clock};
    links.settings = &settings;
    links.flow = &flow;
    // The controller is built from links before it can appear in them, so links.ui is filled in
    // between construction and Init().
    ui = std::make_unique<UIController>(links);
    links.ui = ui.get();
    ui->Init();
    ui->uiStudioStart->Show();
  }
  void TearDown() override {
    // Takes the UI down while the services, flow and links it was given are still alive.
    ui.reset();
  }
  UIStudioStart& screen() { return *ui->uiStudioStart; }
  UIStudioStart_Start& start() { return *ui->uiStudioStart->startSection; }
  UIAlerts& alerts() { return *ui->uiAlerts; }
  // The name is there to be lost: the pick test checks that the photo reaches the flow with an
  // empty one.
  ImageLoadResult Loaded(int w, int h) { return {std::make_shared<Image>(w, h, "named"), {}}; }
  // The decode runs on a worker: waits for it and lets its result land.
  void Settle() { BackgroundTask::WaitForAll(); }

  FakeAppServices app;
  FakeGalleryService gallery;
  FakeCameraService camera;
  FrameClock clock;
  FakeAppController flow;
  SettingsManager settings{nullptr, nullptr};  // nothing stored
  ScreenLinks links;
  std::unique_ptr<UIController> ui;
};

TEST_F(StartScreenTest, ShowGoesToTheStartSectionWithoutTheTopBar) {
  // Puts the top bar up first, so that finding it inactive later is the work of Show().
  ui->uiTopBar->ShowTitle(false, "x", "y", nullptr, nullptr);
  start().editModeSplashButton->click();  // the panel, left open when the user goes elsewhere...
  screen().OnSettingsSectionButton();
  screen().Show();
  EXPECT_FALSE(ui->uiTopBar->IsActive());
  EXPECT_TRUE(start().IsActive());
  EXPECT_FALSE(start().selectPhotoPanel->active());  // ...is closed when the section shows again
  EXPECT_EQ(start().versionText->text(), "v1.0.0");
  EXPECT_TRUE(screen().IsShowingMainPage());
}

TEST_F(StartScreenTest, OneSectionShowsAndItsButtonIsNotPressable) {
  screen().gallerySectionButton->click();
  EXPECT_FALSE(start().IsActive());
  EXPECT_TRUE(screen().gallerySection->IsActive());
  EXPECT_FALSE(screen().settingsSection->IsActive());
  // The button of the section on show is disabled, while the start button becomes pressable again.
  EXPECT_FALSE(screen().gallerySectionButton->interactable());
  EXPECT_TRUE(screen().startSectionButton->interactable());
  EXPECT_FALSE(screen().IsShowingMainPage());
  screen().settingsSectionButton->click();
  EXPECT_TRUE(screen().settingsSection->IsActive());
  EXPECT_FALSE(screen().gallerySection->IsActive());
}

TEST_F(StartScreenTest, AModeButtonSetsTheModeAndACancelKeepsIt) {
  // An empty path is how the fake gallery reports that the user picked nothing.
  gallery.SetPickPath("");
  start().editModeSwapButton->click();
  EXPECT_EQ(flow.mode, StudioEditMode::SwapColor);
  EXPECT_TRUE(start().selectPhotoPanel->active());
  LogCapture log;
  start().pickGalleryButton->click();
  EXPECT_FALSE(start().selectPhotoPanel->active());
  // The path is logged even when empty, so a cancel can be told from a press that never reached
  // the gallery.
  EXPECT_TRUE(log.Contains("Image path: "));
  EXPECT_TRUE(log.Contains("Permission result: Granted"));
  EXPECT_EQ(flow.nextCount, 0);
  EXPECT_EQ(flow.mode, StudioEditMode::SwapColor);
  EXPECT_TRUE(start().IsActive());

  // Picked afterwards through the same button: loaded at most 1920, unnamed, and the flow goes on.
  gallery.SetPickPath("/photos/one.jpg");
  gallery.SetLoadResult(Loaded(1440, 1920));
  // Drops the lines of the cancelled pick, so the checks below see only the second one.
  log.Clear();
  start().editModeSwapButton->click();
  start().pickGalleryButton->click();
  Settle();
  EXPECT_EQ(gallery.LastLoadPath(), "/photos/one.jpg");
  EXPECT_EQ(gallery.LastLoadMaxSide(), 1920);
  ASSERT_NE(flow.photo, nullptr);
  EXPECT_EQ(flow.photo->Name(), "");
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_TRUE(log.Contains("Image path: /photos/one.jpg"));
  EXPECT_TRUE(log.Contains("Image Size = 1440 x 1920"));
}

TEST_F(StartScreenTest, PermissionMessagesAndWhatTheirAnswersDo) {
  struct Case {
    bool cameraAsked;  // camera or gallery
    PermissionState state;
    bool canOpenSettings;
    const char* text;
  };
  // The two camera rows with Denied show the same text; they differ only in what accepting does,
  // which the counters below tell apart.
  const Case cases[] = {
      {true, PermissionState::ShouldAsk, true, "Halvane has no permission to take photos, please allow to continue."},
      {true, PermissionState::Denied, true,
       "You have denied Halvane to take photos, please allow us on app settings to continue."},
      {true, PermissionState::Denied, false,
       "You have denied Halvane to take photos, please allow us on app settings to continue."},
      {false, PermissionState::ShouldAsk, true,
       "Halvane has no permission to pick files from your gallery, please allow to continue."},
      {false, PermissionState::Denied, true,
       "You have denied Halvane to pick files from your gallery, please allow us on app settings to continue."},
  };
  for (const Case& c : cases) {
    // New fakes for each row start their counters at zero. They replace the pointers in links
    // after the UI was built, so the screen has to look its services up when a button is pressed.
    FakeCameraService cam;
    FakeGalleryService gal;
    links.services.camera = &cam;
    links.services.gallery = &gal;
    // Both services get the same state, so only the button pressed decides which message appears.
    cam.SetPermission(c.state);
    cam.SetCanOpenSettings(c.canOpenSettings);
    gal.SetPermission(GalleryAccess::Read, c.state);
    gal.SetCanOpenSettings(c.canOpenSettings);
    start().editModeSplashButton->click();
    (c.cameraAsked ? start().takePhotoButton : start().pickGalleryButton)->click();
    EXPECT_FALSE(start().selectPhotoPanel->active());
    ASSERT_TRUE(alerts().IsShowingConfirmation()) << c.text;
    EXPECT_EQ(alerts().ConfirmationText(), c.text);
    // The message has a single answer, so accepting is the only way on.
    EXPECT_FALSE(alerts().confirmation->cancelButton->active());
    alerts().confirmation->acceptButton->click();
    // Accepting leads to one request for ShouldAsk and to the app settings for Denied. When the
    // settings cannot be opened, as in the third row, asks and opens are both false and both
    // counters must stay 0.
    const bool asks = c.state == PermissionState::ShouldAsk;
    const bool opens = c.state == PermissionState::Denied && c.canOpenSettings;
    EXPECT_EQ(c.cameraAsked ? cam.PermissionRequestCount() : int(gal.PermissionRequests().size()), asks ? 1 : 0) << c.text;
    EXPECT_EQ(c.cameraAsked ? cam.OpenSettingsCount() : gal.OpenSettingsCount(), opens ? 1 : 0) << c.text;
    EXPECT_EQ(cam.TakePictureCount(), 0);
    EXPECT_EQ(gal.PickCount(), 0);
    EXPECT_EQ(flow.nextCount, 0);
  }
  // The loop's fakes are gone by now, so links must point at the fixture's services again before
  // anything else uses them.
  links.services.camera = &camera;
  links.services.gallery = &gallery;
}

// Each way the intake can fail without a picture says so in the info panel, in plain words.
TEST_F(StartScreenTest, IntakeFailuresShowTheirMessageInTheInfoPanel) {
  struct Case {
    const char* what;
    std::function<void(FakeCameraService&, FakeGalleryService&)> script;
    bool camera;  // the take-photo button, else the gallery button
    const char* says;
  };
  const Case cases[] = {
      {"no camera", [](FakeCameraService& c, FakeGalleryService&) { c.SetHasCamera(false); }, true,
       "No camera was found. Pick a photo from your gallery instead."},
      {"camera refused",
       [](FakeCameraService& c, FakeGalleryService&) {
         // Two steps are needed for a refusal: ShouldAsk brings up the question, and the scripted
         // answer then denies the request that accepting it makes.
         c.SetPermission(PermissionState::ShouldAsk);
         c.SetRequestAnswer(PermissionState::Denied);
       },
       true, "Halvane may not use the camera"},
      {"gallery refused",
       [](FakeCameraService&, FakeGalleryService& g) {
         g.SetPermission(GalleryAccess::Read, PermissionState::ShouldAsk);
         g.SetRequestAnswer(GalleryAccess::Read, PermissionState::Denied);
       },
       false, "Halvane may not open your gallery"},
  };
  for (const Case& c : cases) {
    FakeCameraService cam;
    FakeGalleryService gal;
    links.services.camera = &cam;
    links.services.gallery = &gal;
    c.script(cam, gal);
    // Clears the message of the previous row, which could otherwise pass for this one's.
    ui->uiInfo->Hide();
    start().editModeSplashButton->click();
    (c.camera ? start().takePhotoButton : start().pickGalleryButton)->click();
    if (alerts().IsShowingConfirmation()) alerts().confirmation->acceptButton->click();  // the permission question, answered yes
    ASSERT_TRUE(ui->uiInfo->IsActive()) << c.what;
    // Only the opening words are compared, so the advice after them can change freely.
    EXPECT_TRUE(ui->uiInfo->infoText->text().startsWith(c.says))
        << ui->uiInfo->infoText->text().toStdString();
    EXPECT_FALSE(ui->uiInfo->infoText->text().contains('/')) << c.what;  // no path, no code
    EXPECT_EQ(cam.TakePictureCount(), 0) << c.what;
    EXPECT_EQ(flow.nextCount, 0) << c.what;
  }
  links.services.camera = &camera;
  links.services.gallery = &gallery;

  // The capture view's camera failing (busy, unplugged).
  ui->uiInfo->Hide();
  ui->cameraCapture->Open([](const QString&) {});
  // Raises the failure by hand with a technical reason, which must not reach the text the user
  // reads.
  ui->cameraCapture->failed("device busy");
  ASSERT_TRUE(ui->uiInfo->IsActive());
  EXPECT_TRUE(ui->uiInfo->infoText->text().startsWith("The camera could not take the picture."));
  EXPECT_FALSE(ui->uiInfo->infoText->text().contains("busy"));
}

TEST_F(StartScreenTest, TheCameraTakesAPictureAtMost1920AndLoadsIt) {
  camera.SetPicturePath("/cache/shot.jpg");
  // The gallery service decodes the camera's file as well, so the result is scripted there and not
  // on the camera.
  gallery.SetLoadResult(Loaded(1920, 1080));
  start().editModeFrameButton->click();
  start().takePhotoButton->click();
  Settle();
  EXPECT_EQ(camera.LastMaxSide(), 1920);
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_EQ(flow.mode, StudioEditMode::Frame);
}

TEST_F(StartScreenTest, AFileThatCannotBeReadLeavesOneLogLineAndTheScreenUsable) {
  DesktopGalleryService real;  // its loader, on real files
  links.services.gallery = &real;
  QTemporaryDir dir;
  QFile text(dir.filePath("notes.jpg"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  for (const QString& path : {PhotoPath("broken-truncated.jpg"), dir.filePath("notes.jpg")}) {
    // A new capture for each file, so the second cannot pass on the line logged for the first.
    LogCapture log;
    start().editModeSplashButton->click();
    // Hands over the path directly, since the desktop gallery's own picker is not what is tested
    // here.
    start().OnPhotoPath(path);
    Settle();
    EXPECT_TRUE(log.Contains("Couldn't load texture from " + path)) << path.toStdString();
    EXPECT_EQ(flow.nextCount, 0);
    EXPECT_FALSE(alerts().IsShowingConfirmation());
  }

  // A 4000 x 3000 photo arrives at most 1920 on its longer side.
  QImage big(4000, 3000, QImage::Format_RGB32);
  big.fill(QColor(200, 80, 30));
  ASSERT_TRUE(big.save(dir.filePath("big.jpg"), "JPEG", 90));
  start().editModeSplashButton->click();
  start().OnPhotoPath(dir.filePath("big.jpg"));
  Settle();
  ASSERT_NE(flow.photo, nullptr);
  // The longer side is scaled by 1920 / 4000 = 0.48, and the shorter follows: 3000 * 0.48 = 1440.
  EXPECT_EQ(flow.photo->Width(), 1920);
  EXPECT_EQ(flow.photo->Height(), 1440);
  links.services.gallery = &gallery;
}

TEST_F(StartScreenTest, ADropWhileThePanelIsOpenIsAPickAndACommandLinePhotoStartsTheFirstMode) {
  gallery.SetLoadResult(Loaded(100, 80));
  start().onPhotoDropped(QUrl::fromLocalFile("/photos/dropped.png"));  // panel closed: ignored
  EXPECT_EQ(flow.nextCount, 0);
  start().editModeSplashButton->click();
  start().onPhotoDropped(QUrl::fromLocalFile("/photos/dropped.png"));
  Settle();
  EXPECT_EQ(gallery.LastLoadPath(), "/photos/dropped.png");
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_FALSE(start().selectPhotoPanel->active());

  // The startup photo waits for the next mode button and is used up by it, so the press after that
  // opens the panel as usual.
  start().SetStartupPhoto("/photos/given.jpg");
  start().editModeSwapButton->click();  // straight into the edit, no panel
  Settle();
  EXPECT_EQ(gallery.LastLoadPath(), "/photos/given.jpg");
  EXPECT_EQ(flow.nextCount, 2);
  EXPECT_FALSE(start().selectPhotoPanel->active());
  start().editModeSwapButton->click();  // only the first time
  EXPECT_TRUE(start().selectPhotoPanel->active());

  // One that cannot be read: the intake's message, and the panel to pick another.
  start().OnCloseSelectPhoto();
  // A result without an image is how the fake reports an unreadable file.
  gallery.SetLoadResult({});
  start().SetStartupPhoto("/photos/broken.jpg");
  start().editModeFrameButton->click();
  Settle();
  EXPECT_EQ(flow.nextCount, 2);
  EXPECT_TRUE(start().selectPhotoPanel->active());
}

// The decode runs under the loading overlay; the overlay comes down on a failure and on a cancel,
// and only the newest of two paths lands. (On success it stays for the flow's step, which brings it
// down: the flow's tests check that.)
TEST_F(StartScreenTest, ThePhotoDecodesUnderTheOverlayAndOnlyTheNewestLands) {
  UILoading& loading = *ui->loading;
  start().editModeSplashButton->click();

  gallery.SetLoadResult({});  // unreadable
  // The call returns true once the load has started, before it is known whether the file can be
  // read.
  ASSERT_TRUE(start().OnPhotoPath("/photos/broken.jpg"));
  EXPECT_TRUE(loading.IsActive());
  EXPECT_TRUE(start().IsLoadingPhoto());
  EXPECT_EQ(flow.nextCount, 0);  // never inside the call
  Settle();
  EXPECT_FALSE(loading.IsActive());
  EXPECT_FALSE(start().IsLoadingPhoto());
  EXPECT_TRUE(ui->uiInfo->IsActive());
  EXPECT_EQ(flow.nextCount, 0);
  ui->uiInfo->Hide();

  // Two paths before the first lands: the first is superseded and never arrives.
  QTemporaryDir dir;
  // The widths differ, 64 against 30, so the width of the landed photo tells which file it came
  // from.
  QImage a(64, 48, QImage::Format_RGB32), b(30, 40, QImage::Format_RGB32);
  a.fill(Qt::red);
  b.fill(Qt::blue);
  ASSERT_TRUE(a.save(dir.filePath("a.png")));
  ASSERT_TRUE(b.save(dir.filePath("b.png")));
  // The real loader reads each path for itself, so the two files give two different pictures.
  DesktopGalleryService real;
  links.services.gallery = &real;
  start().OnPhotoPath(dir.filePath("a.png"));
  start().OnPhotoPath(dir.filePath("b.png"));
  Settle();
  ASSERT_NE(flow.photo, nullptr);
  EXPECT_EQ(flow.photo->Width(), 30);
  EXPECT_EQ(flow.nextCount, 1);
  Settle();  // nothing more arrives
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_EQ(flow.photo->Width(), 30);

  // Cancelled while decoding (the back key): the overlay comes down and nothing lands.
  flow.photo = nullptr;
  start().OnPhotoPath(dir.filePath("a.png"));
  start().CancelPhotoLoad();
  // Checked before Settle(): the overlay comes down with the cancel itself and does not wait for
  // the worker.
  EXPECT_FALSE(loading.IsActive());
  // Lets the cancelled decode finish while the loader and the folder it reads from still exist.
  Settle();
  EXPECT_EQ(flow.photo, nullptr);
  EXPECT_EQ(flow.nextCount, 1);
  EXPECT_FALSE(loading.IsActive());
  links.services.gallery = &gallery;
}

TEST_F(StartScreenTest, TheSocialButtonsOpenTheAppsPages) {
  start().facebookButton->click();
  start().instagramButton->click();
  // Compares the whole list, so the order of the clicks counts and an extra page opened would
  // fail.
  EXPECT_EQ(app.openedUrls, (QStringList{Locales::FacebookLink, Locales::InstagramLink}));
}
