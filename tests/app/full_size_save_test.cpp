#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "../support/test_paths.h"
#include "flow_world.h"
#include "platform/background_task.h"
#include "platform/qimage_convert.h"
#include "platform/recipe_json.h"
#include "platform/recipe_xmp.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

// The photo is 2400 x 1600; the intake holds it at 1920 x 1280 for the preview.
constexpr QSize kFull(2400, 1600);
constexpr QSize kPreview(1920, 1280);

double MeanDifference(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels32().size(); ++i) {
    const Color32 p = a.Pixels32()[i], q = b.Pixels32()[i];
    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
  }
  return sum / (3.0 * double(a.Pixels32().size()));
}

ImagePtr Scaled(const Image& image, QSize size) {
  return ImageFromQImage(
      QImageFromImage(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

class FullSizeSaveTest : public ::testing::Test {
 public:
  FlowWorld w;
  UIStudioPublish& screen() { return *w.ui->uiStudioPublish; }

  QStringList Saved() {
    return QDir(w.albums.path() + "/Halvane").entryList({"*.jpg"}, QDir::Files, QDir::Name);
  }
  ImagePtr SavedPicture() {
    const QStringList names = Saved();
    return names.size() == 1 ? ImageFromQImage(QImage(w.albums.path() + "/Halvane/" + names[0])) : nullptr;
  }

  void BringPhoto(StudioEditMode mode) {
    w.controller->ChangeEditMode(mode);
    ASSERT_TRUE(w.ui->uiStudioStart->startSection->OnPhotoPath(PhotoPath("large-2400x1600.png")));
    w.Tick(3);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
    ASSERT_EQ(w.controller->GetInitialTexture()->Width(), kPreview.width());
  }

  // The splash road with a filter on the red ball and strokes both ways in the manual step.
  void DriveSplash() {
    BringPhoto(StudioEditMode::Splash);
    w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(480, 800));
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
    // Grey over part of the ball, colour back on part of the grass.
    w.manual->ChangeVisibility(false, 80, 400, 760, true);
    w.manual->ChangeVisibility(false, 80, 560, 840, false);
    w.manual->ChangeVisibility(true, 120, 1000, 300, true);
    w.manual->ChangeVisibility(true, 120, 1300, 200, false);
    // A soft, translucent smart stroke from the ball over its edge: its colour alone comes back, at
    // full size as on the preview.
    w.manual->SetBrush(0.4f, 0.7f, true);
    w.manual->ChangeVisibility(true, 160, 480, 800, true);
    w.manual->ChangeVisibility(true, 160, 560, 800, false);
    w.manual->SetBrush(1.f, 1.f, false);
    ASSERT_EQ(w.manual->Edit().AppliedCount(), 3u);
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }

  void DriveSwap() {
    BringPhoto(StudioEditMode::SwapColor);
    UIStudioSwap& swapScreen = *w.ui->uiStudioSwap;
    swapScreen.AddNewColorBox(w.swap->GetColorAtPosition(480, 800));
    swapScreen.ColorBoxes().front()->colorButton2->click();
    swapScreen.PickBox(8 * 16 + 11)->mybutton->click();
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }

  // The red ball's pixel (480, 800) of the preview, as a touch gives it: relative, from the top-left.
  static Vec2 BallPoint() {
    return {480.5f / float(kPreview.width()), (float(kPreview.height() - 1 - 800) + 0.5f) / float(kPreview.height())};
  }

  // A filter only here, from a touch on the red ball: the save finds its region at full size.
  void DriveSplashOnlyHere() {
    BringPhoto(StudioEditMode::Splash);
    w.ui->uiStudio->AddNewColorBoxAt(w.studio->GetColorAtPosition(480, 800), BallPoint());
    ASSERT_EQ(w.studio->LastKeptColors().at(0).scope, FilterScope::OnlyHere);
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }

  void DriveSwapOnlyHere() {
    BringPhoto(StudioEditMode::SwapColor);
    UIStudioSwap& swapScreen = *w.ui->uiStudioSwap;
    swapScreen.AddNewColorBoxAt(w.swap->GetColorAtPosition(480, 800), BallPoint());
    ASSERT_EQ(w.swap->LastKeptColors().at(0).scope, FilterScope::OnlyHere);
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }

  void DriveFrame() {
    BringPhoto(StudioEditMode::Frame);
    UIStudioFrame& frameScreen = *w.ui->uiStudioFrame;
    frameScreen.FrameBoxes().at(2)->actionButton->click();
    frameScreen.OnStudioDrag({0, {}, {80, 40}});
    frameScreen.SwapFrameColorAreasButton->click();
    w.ui->uiTopBar->nextButton->click();
    w.Tick(4);
  }
};

}  // namespace

// Each mode saves at the photo's own size what the CPU references draw there, and that picture
// scaled to the preview's size is what the preview showed, logo included.
TEST_F(FullSizeSaveTest, EachModeSavesAtThePhotosOwnSizeWhatThePreviewShows) {
  struct Case {
    const char* name;
    void (FullSizeSaveTest::*drive)();
  };
  for (const Case c :
       {Case{"splash with strokes", &FullSizeSaveTest::DriveSplash},
        Case{"swap", &FullSizeSaveTest::DriveSwap}, Case{"frame", &FullSizeSaveTest::DriveFrame},
        Case{"splash only here", &FullSizeSaveTest::DriveSplashOnlyHere},
        Case{"swap only here", &FullSizeSaveTest::DriveSwapOnlyHere}}) {
    SCOPED_TRACE(c.name);
    (this->*c.drive)();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
    const ImagePtr preview = w.publish->GetFinalTexture();
    ASSERT_EQ(QSize(preview->Width(), preview->Height()), kPreview);

    screen().removeLogoCancel->click();  // with the logo
    w.TickUntilSaved();
    ASSERT_TRUE(screen().sharePanel->active());
    const ImagePtr file = SavedPicture();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QSize(file->Width(), file->Height()), kFull);

    PublishRecipe recipe = w.publish->Recipe();
    recipe.edit.logo.shown = true;
    // The file carries the edit it was rendered from.
    QFile saved(w.albums.path() + "/Halvane/" + Saved().at(0));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QString why;
    const std::optional<Recipe> carried = ReadJpegRecipe(saved.readAll(), &why);
    ASSERT_TRUE(carried) << why.toStdString();
    EXPECT_EQ(*carried, recipe.edit);
    const PublishRender reference = StudioPublish::RenderForSave(recipe, &w.images);
    ASSERT_NE(reference.image, nullptr) << reference.error.toStdString();
    EXPECT_LT(MeanDifference(*file, *reference.image), 1.0);  // JPEG at quality 100, 4:4:4
    EXPECT_LT(MeanDifference(*Scaled(*file, kPreview), *preview), 1.0);
    // Without the logo the corner differs from the saved one.
    recipe.edit.logo.shown = false;
    EXPECT_GT(MeanDifference(*StudioPublish::RenderForSave(recipe, &w.images).image, *reference.image), 0.05);

    QDir(w.albums.path() + "/Halvane").removeRecursively();
    for (int i = 0; i < 4 && w.controller->GetAppState() != AppState::Start; ++i) {
      w.controller->Back();
      w.Tick(3);
    }
  }
}

// The edit each mode hands the save is a recipe a file holds exactly: written, read back, equal,
// and the save's render of the one read is the same picture, pixel for pixel.
TEST_F(FullSizeSaveTest, EachModesRecipeReadsBackFromItsFileAndRendersTheSame) {
  struct Case {
    const char* name;
    void (FullSizeSaveTest::*drive)();
  };
  for (const Case c :
       {Case{"splash with strokes", &FullSizeSaveTest::DriveSplash},
        Case{"swap", &FullSizeSaveTest::DriveSwap}, Case{"frame", &FullSizeSaveTest::DriveFrame}}) {
    SCOPED_TRACE(c.name);
    (this->*c.drive)();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
    const PublishRecipe held = w.publish->Recipe();
    QString error;
    const std::optional<Recipe> read = RecipeFromJson(RecipeToJson(held.edit), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, held.edit);
    PublishRecipe again = held;
    again.edit = *read;
    const PublishRender a = StudioPublish::RenderForSave(held, &w.images), b = StudioPublish::RenderForSave(again, &w.images);
    ASSERT_NE(a.image, nullptr) << a.error.toStdString();
    ASSERT_NE(b.image, nullptr) << b.error.toStdString();
    EXPECT_EQ(a.image->Pixels32(), b.image->Pixels32());
    for (int i = 0; i < 4 && w.controller->GetAppState() != AppState::Start; ++i) {
      w.controller->Back();
      w.Tick(3);
    }
  }
}

// "Save at full size" is the default; "Save at 1920 pixels" caps the longer side, and is stored.
TEST_F(FullSizeSaveTest, TheSaveSizeSettingChoosesBetweenFullSizeAnd1920Pixels) {
  UIStudioStart_Settings& settings = *w.ui->uiStudioStart->settingsSection;
  EXPECT_FALSE(settings.saveAt1920Toggle->isOn());
  EXPECT_EQ(w.controller->SaveMaxSide(), 0);
  settings.saveAt1920Toggle->setIsOn(true);
  EXPECT_EQ(w.root.Settings().GetSetting(SettingsManager::SettingType::SaveAt1920), 1);
  EXPECT_TRUE(w.preferences.GetString(SettingsManager::kStoreKey).contains("\"SaveAt1920\": 1") ||
              w.preferences.GetString(SettingsManager::kStoreKey).contains("\"SaveAt1920\":1"));
  EXPECT_EQ(w.controller->SaveMaxSide(), 1920);

  DriveSwap();
  screen().removeLogoButton->click();
  w.TickUntilSaved();
  const ImagePtr capped = SavedPicture();
  ASSERT_NE(capped, nullptr);
  EXPECT_EQ(QSize(capped->Width(), capped->Height()), kPreview);
  EXPECT_LT(MeanDifference(*capped, *w.publish->GetFinalTexture()), 1.0);

  // Back to full size: the next save of the same picture is the photo's own size.
  settings.saveAt1920Toggle->setIsOn(false);
  w.controller->Back();
  w.Tick(3);
  QDir(w.albums.path() + "/Halvane").removeRecursively();
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  screen().removeLogoButton->click();
  w.TickUntilSaved();
  const ImagePtr full = SavedPicture();
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(QSize(full->Width(), full->Height()), kFull);
}

// A photo that can no longer be decoded at full size: no file, the info overlay says so, the
// screen stays on its save choice and the overlay is gone.
TEST_F(FullSizeSaveTest, ARenderThatFailsSavesNothingAndSaysSo) {
  BringPhoto(StudioEditMode::Frame);
  QFile cut(PhotoPath("broken-truncated.jpg"));
  ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
  auto broken = std::make_shared<PhotoSource>(*w.controller->GetInitialSource());
  broken->bytes = cut.readAll();
  w.controller->SetInitialSource(broken);
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);

  screen().removeLogoCancel->click();
  w.TickUntilSaved();
  EXPECT_TRUE(Saved().isEmpty());
  EXPECT_TRUE(QDir(w.albums.path() + "/Halvane").entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(w.ui->uiInfo->IsActive());
  EXPECT_TRUE(w.ui->uiInfo->infoText->text().startsWith(
      "The picture could not be made at its full size, so nothing was saved"))
      << w.ui->uiInfo->infoText->text().toStdString();
  EXPECT_FALSE(screen().SavedOrPublished());
  EXPECT_TRUE(screen().removeLogoPanel->active());
  EXPECT_FALSE(w.ui->loading->IsActive());
  EXPECT_FALSE(screen().saving());
}

// Leaving the step while the render runs takes the loading overlay down with the screen; the save
// runs on to its end and writes its file.
TEST_F(FullSizeSaveTest, LeavingDuringASaveTakesItsOverlayAlongAndTheFileStillLands) {
  DriveFrame();
  ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
  screen().removeLogoButton->click();
  w.Tick(2);
  ASSERT_TRUE(screen().saving());
  EXPECT_TRUE(w.ui->loading->IsActive());
  w.controller->Back();
  w.Tick(4);
  EXPECT_NE(w.controller->GetAppState(), AppState::Publish);
  EXPECT_FALSE(w.ui->loading->IsActive());
  EXPECT_FALSE(screen().saving());
  BackgroundTask::WaitForAll();
  w.Tick(2);
  ASSERT_EQ(Saved().size(), 1);
  EXPECT_EQ(SavedPicture()->Width(), kFull.width());
}

// After a save the share sheet gets the album's own file, at the photo's full size (not the
// preview's 1920); "Save a copy" writes those bytes under a typed name, with or without ".jpg", and
// asks before it replaces a file.
TEST_F(FullSizeSaveTest, TheSharedPictureAndItsSavedCopyAreTheFullSizeFileTheAlbumGot) {
  DriveSplash();
  screen().removeLogoButton->click();
  w.TickUntilSaved();
  ASSERT_EQ(Saved().size(), 1);
  const QString album = w.albums.path() + "/Halvane/" + Saved()[0];
  screen().instagramButton->click();
  w.ui->uiAlerts->confirmation->acceptButton->click();  // the mention-us question, once
  w.Tick(2);
  ASSERT_EQ(w.share.SharedFiles(), std::vector<QString>{album});
  EXPECT_EQ(QImage(w.share.SharedFiles()[0]).size(), kFull);

  // The desktop's share sheet on that file, and its save sheet.
  QTemporaryDir out;
  UISharePanel& panel = *w.ui->sharePanel;
  panel.Open(album);
  panel.openSaveSheet();
  UISaveCopySheet& sheet = *panel.saveSheet;
  ASSERT_TRUE(sheet.IsActive());
  EXPECT_EQ(sheet.nameField->text(), w.publish->SaveBaseName());  // the suggested name, filled in
  sheet.SetFolder(out.path());
  QFile albumFile(album);
  ASSERT_TRUE(albumFile.open(QIODevice::ReadOnly));
  const QByteArray albumBytes = albumFile.readAll();
  const auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  struct Case {
    const char* typed;
    const char* file;
  };
  for (const Case c : {Case{"holiday", "holiday.jpg"}, Case{" beach.JPG ", "beach.JPG"}, Case{"night.jpeg", "night.jpeg"}}) {
    panel.openSaveSheet();
    sheet.SetFolder(out.path());
    sheet.nameField->setText(c.typed);
    EXPECT_TRUE(sheet.Save()) << c.typed;
    EXPECT_FALSE(sheet.IsActive());
    EXPECT_EQ(bytes(out.filePath(c.file)), albumBytes) << c.file;
    EXPECT_EQ(panel.status(), QString("Saved a copy as %1.").arg(c.file));
  }
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);

  // A name that is taken: asked first; no keeps the file, yes replaces it.
  QFile taken(out.filePath("holiday.jpg"));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.write("not a picture");
  taken.close();
  panel.openSaveSheet();
  sheet.SetFolder(out.path());
  sheet.nameField->setText("holiday");
  EXPECT_FALSE(sheet.Save());
  EXPECT_EQ(w.ui->uiAlerts->ConfirmationText(), "holiday.jpg already exists. Replace it?");
  w.ui->uiAlerts->confirmation->cancelButton->click();
  EXPECT_EQ(bytes(out.filePath("holiday.jpg")), "not a picture");
  EXPECT_TRUE(sheet.IsActive());  // the user may type another name
  sheet.Save();
  w.ui->uiAlerts->confirmation->acceptButton->click();
  EXPECT_EQ(bytes(out.filePath("holiday.jpg")), albumBytes);
  EXPECT_FALSE(sheet.IsActive());

  // No name, or one that leads out of the folder: said so, nothing written.
  for (const char* bad : {"", "   ", ".jpg", "../elsewhere", "a/b", ".hidden"}) {
    panel.openSaveSheet();
    sheet.SetFolder(out.path());
    sheet.nameField->setText(bad);
    EXPECT_FALSE(sheet.Save()) << bad;
    EXPECT_FALSE(sheet.problem().isEmpty()) << bad;
    EXPECT_FALSE(w.ui->uiAlerts->IsShowingConfirmation()) << bad;
  }
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
  EXPECT_EQ(QDir(out.path() + "/..").entryList({"elsewhere*"}).size(), 0);
}

// Shared before any save, the picture is rendered at full size as the save would make it.
TEST_F(FullSizeSaveTest, AnUnsavedShareIsRenderedAtFullSize) {
  DriveSwap();
  screen().instagramButton->click();
  w.ui->uiAlerts->confirmation->acceptButton->click();
  for (int i = 0; i < 200 && w.share.SharedImages().empty(); ++i) {
    QThread::msleep(5);
    w.Tick();
  }
  ASSERT_EQ(w.share.SharedImages().size(), 1u);
  EXPECT_EQ(w.share.SharedImages()[0]->Width(), kFull.width());
  EXPECT_EQ(w.share.SharedImages()[0]->Height(), kFull.height());
  EXPECT_TRUE(w.share.SharedFiles().empty());
}

// A gallery folder that cannot be made (a file where it would go) is named in the message.
TEST_F(FullSizeSaveTest, AnAlbumFolderThatCannotBeMadeIsNamed) {
  QFile blocker(w.albums.path() + "/Halvane");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DriveFrame();
  screen().removeLogoCancel->click();
  w.TickUntilSaved();
  ASSERT_TRUE(w.ui->uiAlerts->IsShowingConfirmation());
  EXPECT_EQ(w.ui->uiAlerts->ConfirmationText(),
            QString("The picture could not be saved: the folder %1 could not be made.")
                .arg(QDir::toNativeSeparators(w.albums.path() + "/Halvane")));
  EXPECT_TRUE(screen().removeLogoPanel->active());
}
