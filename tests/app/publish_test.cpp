#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "../support/jpeg_inspect.h"
#include "../support/test_paths.h"
#include "flow_world.h"
#include "platform/decode_helper.h"
#include "platform/qimage_convert.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

// The splash road up to the publish screen: one filter on the saucer, a stroke in the manual step.
void DriveToPublish(FlowWorld& w) {
  w.controller->ChangeEditMode(StudioEditMode::Splash);
  w.controller->Next();
  w.Tick(3);
  w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(100, 149));
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  w.manual->ChangeVisibility(false, 40, 120, 110, true);
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  ASSERT_TRUE(w.ui->uiStudioPublish->IsActive());
}

QStringList Saved(FlowWorld& w) {
  return QDir(w.albums.path() + "/Halvane").entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

// Mean and largest difference of the brightness of two same-sized pictures. JPEG keeps brightness
// at full resolution and colour at half, so at quality 100 brightness is what comes back nearly
// exact; colour edges (which a colour splash is full of) blur by a pixel.
std::pair<double, double> Difference(const Image& a, const Image& b) {
  double sum = 0, worst = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    const double d = std::abs(0.299 * (p.r - q.r) + 0.587 * (p.g - q.g) + 0.114 * (p.b - q.b));
    sum += d;
    worst = std::max(worst, d);
  }
  return {sum / a.Pixels32().size(), worst};
}

}  // namespace

class PublishTest : public ::testing::Test {
 protected:
  FlowWorld w;
  UIStudioPublish& screen() { return *w.ui->uiStudioPublish; }
  UIAlerts& alerts() { return *w.ui->uiAlerts; }
};

TEST_F(PublishTest, TheSplashRoadEndsInAJpegOfThePictureWithAndWithoutTheLogo) {
  DriveToPublish(w);
  EXPECT_EQ(w.ui->uiTopBar->title->text(), "Publish");
  EXPECT_EQ(w.ui->uiTopBar->nextText->text(), "Exit");
  EXPECT_TRUE(screen().removeLogoPanel->active());
  EXPECT_FALSE(screen().sharePanel->active());
  EXPECT_TRUE(w.publish->IsLogoShown());  // every picture starts with the logo

  w.app.now = QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0));
  screen().removeLogoCancel->click();  // save with the logo
  w.TickUntilSaved(4);
  ASSERT_TRUE(screen().sharePanel->active());
  EXPECT_TRUE(screen().SavedOrPublished());
  ASSERT_EQ(Saved(w), QStringList{"test_tavrinok_2026-12-23-101500.jpg"});

  const ImagePtr withLogo = w.publish->GetFinalTexture();
  const ImagePtr file = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[0]));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Width(), withLogo->Width());
  EXPECT_EQ(file->Height(), withLogo->Height());
  const auto [mean, worst] = Difference(*file, *withLogo);
  EXPECT_LT(mean, 1.0) << "worst " << worst;  // JPEG at quality 100
  EXPECT_LT(worst, 40);

  // A second visit, saved without the logo, in the same second: a second file beside the first.
  w.controller->Back();
  w.Tick(3);
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  EXPECT_TRUE(screen().removeLogoPanel->active());
  EXPECT_FALSE(screen().SavedOrPublished());
  screen().removeLogoButton->click();
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w), (QStringList{"test_tavrinok_2026-12-23-101500-2.jpg", "test_tavrinok_2026-12-23-101500.jpg"}));
  EXPECT_FALSE(w.publish->IsLogoShown());
  const ImagePtr noLogo = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[0]));
  EXPECT_LT(Difference(*noLogo, *w.publish->GetFinalTexture()).first, 1.0);
  EXPECT_GT(Difference(*noLogo, *withLogo).second, 100);  // the logo's corner differs
}

// The swap road: what the swap screen shows is what the gallery gets, and back keeps the rows.
TEST_F(PublishTest, TheSwapRoadSavesWhatTheSwapScreenShowed) {
  w.controller->ChangeEditMode(StudioEditMode::SwapColor);
  w.controller->Next();
  w.Tick(3);
  UIStudioSwap& swapScreen = *w.ui->uiStudioSwap;
  ASSERT_TRUE(swapScreen.IsActive());
  swapScreen.AddNewColorBox(w.swap->GetColorAtPosition(100, 149));
  swapScreen.ColorBoxes().front()->colorButton2->click();
  swapScreen.PickBox(8 * 16 + 11)->mybutton->click();
  swapScreen.swapBlackAndWhiteMode->click();
  w.swap->FinishCleanMask();  // the cleaned mask the preview shows once the filters settle
  w.swap->RenderIfNeeded();
  const ImagePtr shown = w.swap->GetRenderTexture()->ReadBack();

  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  EXPECT_FALSE(swapScreen.IsActive());
  screen().removeLogoButton->click();  // without the logo
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w).size(), 1u);
  const ImagePtr file = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[0]));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Width(), shown->Width());
  ASSERT_EQ(file->Height(), shown->Height());
  const auto [mean, worst] = Difference(*file, *shown);
  EXPECT_LT(mean, 1.0) << "worst " << worst;

  w.ui->uiTopBar->backButton->click();
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  EXPECT_TRUE(swapScreen.IsActive());
  EXPECT_EQ(swapScreen.ColorBoxes().size(), 1u);
  w.swap->FinishCleanMask();
  w.swap->RenderIfNeeded();
  EXPECT_EQ(Difference(*w.swap->GetRenderTexture()->ReadBack(), *shown).second, 0);

  // Next again without touching anything saves the same picture: the filters came back with it.
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  screen().removeLogoButton->click();
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w).size(), 2u);
  const ImagePtr again = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[1]));
  ASSERT_NE(again, nullptr);
  EXPECT_LT(Difference(*again, *shown).first, 1.0);
  w.ui->uiTopBar->backButton->click();
  w.Tick(3);
  w.ui->uiTopBar->backButton->click();  // the colour would be lost: asked first
  EXPECT_EQ(alerts().ConfirmationText(), "Discard your edit?");
  alerts().confirmation->acceptButton->click();
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_TRUE(w.ui->uiStudioStart->IsActive());
}

// Next while the original is shown to compare: the edit goes on, not the original.
TEST_F(PublishTest, NextWhileComparingPublishesTheEdit) {
  w.controller->ChangeEditMode(StudioEditMode::SwapColor);
  w.controller->Next();
  w.Tick(3);
  UIStudioSwap& swapScreen = *w.ui->uiStudioSwap;
  swapScreen.AddNewColorBox(w.swap->GetColorAtPosition(100, 149));
  swapScreen.ColorBoxes().front()->colorButton2->click();
  swapScreen.PickBox(8 * 16 + 11)->mybutton->click();
  w.Tick(2);
  // The cleaned mask as once the filters settle, so the edit does not depend on the machine's speed.
  w.swap->FinishCleanMask();
  w.swap->RenderIfNeeded();
  const ImagePtr edit = w.swap->GetRenderTexture()->ReadBack();
  swapScreen.showOriginalToggle->setIsOn(true);
  w.swap->RenderIfNeeded();
  const ImagePtr original = w.swap->GetRenderTexture()->ReadBack();
  ASSERT_GT(Difference(*edit, *original).second, 30);  // the swap shows

  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  w.publish->HideLogo();
  const ImagePtr published = w.publish->GetFinalTexture();
  ASSERT_NE(published, nullptr);
  EXPECT_LT(Difference(*published, *edit).first, 0.5);
  EXPECT_FALSE(swapScreen.showOriginalToggle->isOn());
}

// The frame road: the frame as the screen showed it is what the gallery gets; back keeps it.
TEST_F(PublishTest, TheFrameRoadSavesWhatTheFrameScreenShowed) {
  w.controller->ChangeEditMode(StudioEditMode::Frame);
  w.controller->Next();
  w.Tick(3);
  UIStudioFrame& frameScreen = *w.ui->uiStudioFrame;
  ASSERT_TRUE(frameScreen.IsActive());
  frameScreen.FrameBoxes().at(2)->actionButton->click();
  frameScreen.OnStudioDrag({0, {}, {80, 40}});
  frameScreen.SwapFrameColorAreasButton->click();
  w.frame->RenderIfNeeded();
  const ImagePtr shown = w.frame->GetRenderTexture()->ReadBack();

  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  EXPECT_FALSE(frameScreen.IsActive());
  EXPECT_FALSE(w.frame->IsActive());
  screen().removeLogoButton->click();
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w).size(), 1u);
  const ImagePtr file = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[0]));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Width(), shown->Width());
  EXPECT_LT(Difference(*file, *shown).first, 1.0);

  w.ui->uiTopBar->backButton->click();
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  EXPECT_TRUE(frameScreen.IsActive());
  w.frame->RenderIfNeeded();
  EXPECT_EQ(Difference(*w.frame->GetRenderTexture()->ReadBack(), *shown).second, 0);
}

TEST_F(PublishTest, PermissionAnswers) {
  DriveToPublish(w);
  w.UseFakeGallery();
  FakeGalleryService& g = w.fakeGallery;

  g.SetPermission(GalleryAccess::Write, PermissionState::ShouldAsk);
  screen().removeLogoCancel->click();
  w.TickUntilSaved(3);
  ASSERT_TRUE(alerts().IsShowingConfirmation());
  EXPECT_EQ(alerts().ConfirmationText(),
            "Halvane has no permission to save files to your gallery, please allow to continue.");
  EXPECT_FALSE(alerts().confirmation->cancelButton->active());
  alerts().confirmation->acceptButton->click();
  EXPECT_EQ(g.PermissionRequests(), std::vector<GalleryAccess>{GalleryAccess::Write});
  EXPECT_TRUE(g.Saves().empty());
  EXPECT_TRUE(screen().removeLogoPanel->active());

  g.SetPermission(GalleryAccess::Write, PermissionState::Denied);
  g.SetCanOpenSettings(false);
  screen().removeLogoCancel->click();
  w.TickUntilSaved(3);
  EXPECT_EQ(alerts().ConfirmationText(),
            "You have denied Halvane to save files to your gallery, please allow us on app settings to continue.");
  alerts().confirmation->acceptButton->click();
  EXPECT_EQ(g.OpenSettingsCount(), 0);
  g.SetCanOpenSettings(true);
  screen().removeLogoCancel->click();
  w.TickUntilSaved(3);
  alerts().confirmation->acceptButton->click();
  EXPECT_EQ(g.OpenSettingsCount(), 1);
  EXPECT_TRUE(g.Saves().empty());

  g.SetPermission(GalleryAccess::Write, PermissionState::Granted);  // after the user allowed it
  screen().removeLogoCancel->click();
  w.TickUntilSaved(3);
  ASSERT_EQ(g.Saves().size(), 1u);
  EXPECT_EQ(g.Saves()[0].album, "Halvane");
  EXPECT_TRUE(g.Saves()[0].fileName.endsWith(".jpg"));
  EXPECT_TRUE(screen().sharePanel->active());
}

// A step whose studio gives no picture: the screen says so, and neither button saves the picture
// of the visit before.
TEST_F(PublishTest, APictureThatCouldNotBeMadeSavesNothingAndSaysSo) {
  DriveToPublish(w);
  screen().removeLogoCancel->click();
  w.Tick(4);
  ASSERT_EQ(Saved(w).size(), 1u);
  // The swap studio was never started, so it has no picture to give.
  w.controller->ChangeEditMode(StudioEditMode::SwapColor);
  w.publish->End();
  w.publish->StartPhoto();
  screen().Show();
  EXPECT_EQ(w.publish->GetRenderTexture(), nullptr);
  EXPECT_EQ(w.publish->GetFinalTexture(), nullptr);
  ASSERT_TRUE(w.ui->uiInfo->IsActive());
  EXPECT_TRUE(w.ui->uiInfo->infoText->text().contains("could not be made"));
  EXPECT_FALSE(screen().removeLogoButton->interactable());
  EXPECT_FALSE(screen().removeLogoCancel->interactable());
  EXPECT_FALSE(w.publish->SaveOnDevice());
  ASSERT_TRUE(alerts().IsShowingConfirmation());
  EXPECT_TRUE(alerts().ConfirmationText().contains("nothing was saved"));
  w.Tick(4);
  EXPECT_EQ(Saved(w).size(), 1u);
  EXPECT_FALSE(screen().SavedOrPublished());
}

// "Save without logo": the screen's picture is the one saved, the logo gone from it too.
TEST_F(PublishTest, ThePreviewShowsWhatWasSaved) {
  DriveToPublish(w);
  int shown = 0;
  QObject::connect(w.publish, &StudioObject::rendered, [&] { ++shown; });
  screen().removeLogoButton->click();
  w.Tick(4);
  ASSERT_EQ(Saved(w).size(), 1u);
  EXPECT_GE(shown, 1);  // the view refreshes from the render the save made
  const ImagePtr onScreen = w.publish->GetRenderTexture()->ReadBack();
  const ImagePtr file = ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + Saved(w)[0]));
  EXPECT_LT(Difference(*file, *onScreen).first, 1.0);
}

// The publish step holds its picture on the GPU only, and the steps before it hold nothing there
// and no working image; sharing still gives the picture, and Back rebuilds the manual step's image.
TEST_F(PublishTest, ThePublishStepHoldsOnlyItsPictureOnTheGpu) {
  DriveToPublish(w);
  const ImagePtr picture = w.publish->Canvas().Layer(0).image;
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->HasPixels());
  EXPECT_FALSE(w.manual->IsActive());
  EXPECT_EQ(w.manual->GetRenderTexture()->FramebufferCount(), 0);
  EXPECT_EQ(w.manual->WorkingImage(), nullptr);
  EXPECT_EQ(w.studio->GetRenderTexture()->FramebufferCount(), 0);
  const ImagePtr shown = w.publish->GetRenderTexture()->ReadBack();
  const ImagePtr shared = w.publish->GetFinalTexture();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->Pixels32(), shown->Pixels32());
  w.controller->Back();
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
  ASSERT_TRUE(w.manual->WorkingImage());
  EXPECT_TRUE(w.manual->WorkingImage()->HasPixels());
}

TEST_F(PublishTest, AShareOrAPermissionThatFailsSaysSo) {
  DriveToPublish(w);
  w.share.SetFails(true);
  screen().instagramButton->click();
  alerts().confirmation->acceptButton->click();
  w.Tick(2);  // rendered on a worker first
  ASSERT_TRUE(alerts().IsShowingConfirmation());  // the follow-up message stays up
  EXPECT_EQ(alerts().ConfirmationText(), "The picture could not be shared. Please try again.");
  alerts().confirmation->acceptButton->click();

  // The write permission asked for and refused.
  w.UseFakeGallery();
  w.fakeGallery.SetPermission(GalleryAccess::Write, PermissionState::ShouldAsk);
  w.fakeGallery.SetRequestAnswer(GalleryAccess::Write, PermissionState::Denied);
  screen().removeLogoCancel->click();
  w.Tick(3);
  ASSERT_TRUE(alerts().IsShowingConfirmation());
  alerts().confirmation->acceptButton->click();  // the ask; the refusal follows
  ASSERT_TRUE(alerts().IsShowingConfirmation());
  EXPECT_TRUE(alerts().ConfirmationText().startsWith("Halvane may not save to your gallery"));
  EXPECT_TRUE(w.fakeGallery.Saves().empty());
}

TEST_F(PublishTest, AFailedSaveIsReportedAndKeepsTheLogoChoice) {
  DriveToPublish(w);
  w.UseFakeGallery();
  struct Case {
    GallerySaveResult::Failure failure;
    const char* says;
  };
  const Case cases[] = {{GallerySaveResult::Failure::NoSpace, "no space left"},
                        {GallerySaveResult::Failure::NoAccess, "may not write"},
                        {GallerySaveResult::Failure::Other, "try again"}};
  for (const Case& c : cases) {
    w.fakeGallery.FailSaves(c.failure, "disk on fire");
    w.fakeGallery.SetQueued(true);
    screen().removeLogoCancel->click();
    w.TickUntilSaved(4);
    ASSERT_TRUE(alerts().IsShowingConfirmation());
    EXPECT_TRUE(alerts().ConfirmationText().startsWith("The picture could not be saved")) << c.says;
    EXPECT_TRUE(alerts().ConfirmationText().contains(c.says)) << alerts().ConfirmationText().toStdString();
    // The service's own reason (which can name folders) stays in the log.
    EXPECT_FALSE(alerts().ConfirmationText().contains("disk on fire"));
    EXPECT_TRUE(screen().removeLogoPanel->active());
    EXPECT_FALSE(screen().SavedOrPublished());
    alerts().confirmation->acceptButton->click();
  }
}

TEST_F(PublishTest, ExitAsksFirstWhenNothingWasSavedAndForARatingOnce) {
  DriveToPublish(w);
  // Nothing saved: the not-saved question; no stays, yes leaves without the rating question.
  w.ui->uiTopBar->nextButton->click();
  EXPECT_EQ(alerts().ConfirmationText(), "You haven't posted or published the photo, are you sure to finish?");
  alerts().confirmation->cancelButton->click();
  w.Tick(4);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Publish);

  // Saved, not rated: the rating question; no still leaves.
  w.app.now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
  screen().removeLogoCancel->click();
  w.TickUntilSaved(4);
  w.ui->uiTopBar->nextButton->click();
  EXPECT_EQ(alerts().ConfirmationText(), "Do you love Halvane? Give us 5 stars!");
  alerts().confirmation->cancelButton->click();
  w.Tick(4);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_FALSE(w.controller->HasRatedApp());
  // Back on the start screen: its start section, no top bar, the select-photo panel closed.
  EXPECT_TRUE(w.ui->uiStudioStart->startSection->IsActive());
  EXPECT_FALSE(w.ui->uiTopBar->IsActive());
  EXPECT_FALSE(w.ui->uiStudioStart->startSection->selectPhotoPanel->active());
  EXPECT_FALSE(w.ui->uiStudioPublish->IsActive());

  // Then at most once in 14 days: the same day and 13 days on Exit leaves at once; on day 14 it asks.
  const auto saveAndExit = [&](QDateTime at) {
    w.app.now = at;
    DriveToPublish(w);
    screen().removeLogoCancel->click();
    w.TickUntilSaved(4);
    w.ui->uiTopBar->nextButton->click();
    const bool asked = alerts().IsShowingConfirmation();
    if (!asked) w.Tick(4);
    return asked;
  };
  EXPECT_FALSE(saveAndExit(QDateTime(QDate(2026, 3, 1), QTime(18, 0))));
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_FALSE(saveAndExit(QDateTime(QDate(2026, 3, 15), QTime(8, 59))));
  ASSERT_TRUE(saveAndExit(QDateTime(QDate(2026, 3, 15), QTime(9, 0))));
  alerts().confirmation->acceptButton->click();  // yes: the store page opens, once
  w.Tick(4);
  EXPECT_EQ(w.app.openedUrls.size(), 1);
  EXPECT_TRUE(w.controller->HasRatedApp());
  EXPECT_EQ(w.preferences.GetInt("HLV-HasValoratedApp"), 1);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  // Rated: never again, however long after.
  EXPECT_FALSE(saveAndExit(QDateTime(QDate(2027, 6, 1), QTime(9, 0))));
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
}

TEST_F(PublishTest, ADamagedOrFutureTimeOfTheRatingQuestionAsksAgainAndIsWrittenAfresh) {
  for (const QString& stored : {QStringLiteral("yesterday-ish"), QStringLiteral("2031-01-01T00:00:00Z")}) {
    w.preferences.SetString("HLV-RatingAskedAt", stored);
    DriveToPublish(w);
    screen().removeLogoCancel->click();
    w.TickUntilSaved(4);
    w.ui->uiTopBar->nextButton->click();
    EXPECT_EQ(alerts().ConfirmationText(), "Do you love Halvane? Give us 5 stars!") << stored.toStdString();
    alerts().confirmation->cancelButton->click();
    w.Tick(4);
    EXPECT_EQ(QDateTime::fromString(w.preferences.GetString("HLV-RatingAskedAt"), Qt::ISODate),
              w.app.now.toUTC());
  }
}

// Unsaved, the share renders the picture as a save would (here the built-in picture's own size);
// the mention-us question comes once per install, and its Cancel shares nothing.
TEST_F(PublishTest, SharingGivesThePictureAsItIsAndAsksToMentionUsOnce) {
  DriveToPublish(w);
  w.publish->HideLogo();
  const ImagePtr expected = w.publish->GetFinalTexture();
  screen().instagramButton->click();
  EXPECT_TRUE(alerts().ConfirmationText().contains("<b>@Halvane</b>"));
  alerts().confirmation->cancelButton->click();  // Cancel shares nothing
  w.Tick(2);
  EXPECT_TRUE(w.share.SharedImages().empty());
  EXPECT_FALSE(screen().SavedOrPublished());
  screen().instagramButton->click();  // asked once: straight to the share sheet
  EXPECT_FALSE(alerts().IsShowingConfirmation());
  EXPECT_TRUE(w.ui->loading->IsActive());  // rendered on a worker
  w.Tick(2);
  EXPECT_FALSE(w.ui->loading->IsActive());
  ASSERT_EQ(w.share.SharedImages().size(), 1u);
  const auto [mean, worst] = Difference(*w.share.SharedImages()[0], *expected);
  EXPECT_LT(mean, 0.5) << "worst " << worst;
  EXPECT_TRUE(screen().SavedOrPublished());  // Exit now asks for the rating, not the not-saved question
  w.ui->uiTopBar->nextButton->click();
  EXPECT_EQ(alerts().ConfirmationText(), "Do you love Halvane? Give us 5 stars!");
  EXPECT_EQ(w.preferences.GetInt("HLV-MentionAsked"), 1);
}

TEST_F(PublishTest, APhotoBroughtInSavesUprightAsHalvaneDateWithItsDateAndCameraAndNoLocationUnlessKept) {
  // rocket.jpg (640 x 427) with a camera's EXIF: turned a quarter, a date, a maker, a position.
  QFile rocket(PhotoPath("rocket.jpg"));
  ASSERT_TRUE(rocket.open(QIODevice::ReadOnly));
  const QString path = w.albums.filePath("camera.jpg");
  QFile photo(path);
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.write(test::WithApp1Segment(rocket.readAll(), test::CameraExif(6, true)));
  photo.close();

  w.controller->ChangeEditMode(StudioEditMode::Splash);
  w.ui->uiStudioStart->startSection->OnPhotoPath(path);
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  ASSERT_TRUE(w.controller->GetInitialSource());
  w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(100, 149));
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);

  w.app.now = QDateTime(QDate(2026, 12, 23), QTime(10, 15, 0));
  screen().removeLogoCancel->click();
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w), QStringList{"Halvane_2026-12-23-101500.jpg"});
  const auto inspect = [&](const QString& name) {
    QFile saved(w.albums.path() + "/Halvane/" + name);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    return test::InspectJpeg(saved.readAll());
  };
  const test::JpegInfo first = inspect(Saved(w)[0]);
  EXPECT_EQ(QSize(first.width, first.height), QSize(427, 640));  // turned upright
  EXPECT_EQ(first.hSampling, std::vector<int>({1, 1, 1}));
  EXPECT_EQ(first.vSampling, std::vector<int>({1, 1, 1}));
  EXPECT_TRUE(first.allQuantOnes);
  EXPECT_FALSE(first.progressive);
  const test::ExifFields exif = test::ReadExifFields(first.exif);
  EXPECT_EQ(exif.orientation, 1);
  EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
  EXPECT_EQ(exif.make, "Pentacon");
  EXPECT_EQ(exif.model, "Six TL");
  EXPECT_EQ(exif.gpsEntries, 0);  // "Keep location" is off unless turned on

  UIStudioStart_Settings& settings = *w.ui->uiStudioStart->settingsSection;
  EXPECT_FALSE(settings.keepLocationToggle->isOn());
  settings.keepLocationToggle->setIsOn(true);
  EXPECT_TRUE(w.controller->KeepLocation());
  screen().removeLogoCancel->click();
  w.TickUntilSaved(4);
  ASSERT_EQ(Saved(w), (QStringList{"Halvane_2026-12-23-101500-2.jpg", "Halvane_2026-12-23-101500.jpg"}));
  EXPECT_EQ(test::ReadExifFields(inspect(Saved(w)[0]).exif).gpsEntries, 2);
}

TEST_F(PublishTest, AHeicOrAvifOpensInEveryModeUprightAndSavesAtFullSizeWithItsDateAndCamera) {
  struct Case {
    const char* file;
    StudioEditMode mode;
    int nexts;  // to the publish screen
    QSize full;
  };
  const Case cases[] = {
      {"rocket-rotated.heic", StudioEditMode::Splash, 2, {427, 640}},
      {"rocket-rotated.heic", StudioEditMode::SwapColor, 1, {427, 640}},
      {"coffee.avif", StudioEditMode::Frame, 1, {600, 400}},
      {"coffee.heic", StudioEditMode::SwapColor, 1, {600, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    w.controller->ChangeEditMode(c.mode);
    ASSERT_TRUE(w.ui->uiStudioStart->startSection->OnPhotoPath(PhotoPath(c.file)));
    w.Tick(3);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
    for (int i = 0; i < c.nexts; ++i) {
      w.ui->uiTopBar->nextButton->click();
      w.Tick(4);
    }
    ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
    const QStringList before = Saved(w);
    screen().removeLogoCancel->click();
    w.TickUntilSaved(4);
    QStringList added = Saved(w);
    for (const QString& name : before) added.removeOne(name);
    ASSERT_EQ(added.size(), 1);
    QFile saved(w.albums.path() + "/Halvane/" + added[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const test::JpegInfo info = test::InspectJpeg(saved.readAll());
    EXPECT_EQ(QSize(info.width, info.height), c.full);
    const test::ExifFields exif = test::ReadExifFields(info.exif);
    EXPECT_EQ(exif.dateTimeOriginal, "2024:05:06 07:08:09");
    EXPECT_EQ(exif.make, "Pentacon");
    EXPECT_EQ(exif.orientation, 1);
    EXPECT_EQ(exif.gpsEntries, 0);
    // Exit, declining the rating question when it comes.
    w.ui->uiTopBar->nextButton->click();
    if (alerts().IsShowingConfirmation()) alerts().confirmation->cancelButton->click();
    w.Tick(4);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Start);
  }
}

// A decoder that crashes in its helper: the photo is refused in plain words and the next one opens.
TEST_F(PublishTest, AHeicWhoseDecoderCrashesOrThatIsCutShortIsRefusedAndTheAppGoesOn) {
  const QString crash = w.albums.filePath("crashing-decoder");
  QFile script(crash);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nkill -SEGV $$\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  QFile heicFile(PhotoPath("coffee.heic"));
  ASSERT_TRUE(heicFile.open(QIODevice::ReadOnly));
  const QByteArray heic = heicFile.readAll();
  const QString helper = DecodeHelperPath();
  struct Case {
    const char* name;
    QByteArray bytes;
    QString helper;
    const char* message;
  };
  const Case cases[] = {
      {"crash.heic", heic, crash, "This file is not a picture Halvane can open."},
      {"cut.heic", heic.left(heic.size() / 2), helper,
       "This picture is cut short (the file is incomplete), so Halvane cannot open it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDecodeHelperPath(c.helper);
    const QString path = w.albums.filePath(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    w.ui->uiStudioStart->startSection->OnPhotoPath(path);
    w.Tick(2);
    EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
    EXPECT_TRUE(w.ui->uiInfo->IsActive());
    EXPECT_EQ(w.ui->uiInfo->infoText->text(), c.message);
    w.ui->uiInfo->closeButton->click();
  }
  SetDecodeHelperPath(helper);
  w.ui->uiStudioStart->startSection->OnPhotoPath(PhotoPath("coffee.heic"));
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
}

TEST_F(PublishTest, APhotoThatCannotBeOpenedSaysWhyAndTheFlowStays) {
  QFile rocketFile(PhotoPath("rocket.jpg"));
  ASSERT_TRUE(rocketFile.open(QIODevice::ReadOnly));
  const QByteArray rocket = rocketFile.readAll();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"scans.jpg", test::ScanBombJpeg(), "This file is not a picture Halvane can open."},
      {"huge.jpg", test::WithJpegSize(rocket, 10000, 6000),
       "This photo is larger than 50 megapixels, which is more than Halvane can open."},
      {"cut.jpg", rocket.left(rocket.size() / 2),
       "This picture is cut short (the file is incomplete), so Halvane cannot open it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = w.albums.filePath(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    w.ui->uiStudioStart->startSection->OnPhotoPath(path);
    w.Tick(2);
    EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
    EXPECT_TRUE(w.ui->uiInfo->IsActive());
    EXPECT_EQ(w.ui->uiInfo->infoText->text(), c.message);
    w.ui->uiInfo->closeButton->click();
  }
}
