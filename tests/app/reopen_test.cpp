#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/test_paths.h"
#include "flow_world.h"
#include "platform/originals_store.h"
#include "platform/recipe_xmp.h"
#include "ui/manual/ui_studio_manual.h"
#include "ui/start/ui_studio_start_gallery.h"
#include "ui/start/ui_studio_start_settings.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The saved edit's recipe, with the name of its original kept apart: the studios' own recipe
// never holds one.
Recipe WithoutOriginal(Recipe r) {
  r.original.clear();
  return r;
}

class ReopenTest : public ::testing::Test {
 public:
  ReopenTest() {
    w.UseOriginals();
    // The photo as a camera left it: the test clears it away after the first save.
    photo = camera.path() + "/IMG_0001.png";
    QFile::copy(PhotoPath("large-2400x1600.png"), photo);
  }

  FlowWorld w;
  QTemporaryDir camera;
  QString photo;
  UIStudioStart_Gallery& gallery() { return *w.ui->uiStudioStart->gallerySection; }

  QStringList Saved() {
    QStringList names = QDir(w.albums.path() + "/Halvane").entryList({"*.jpg"}, QDir::Files, QDir::Name);
    for (QString& n : names) n = w.albums.path() + "/Halvane/" + n;
    return names;
  }

  void BringPhoto(StudioEditMode mode) {
    w.controller->ChangeEditMode(mode);
    ASSERT_TRUE(w.ui->uiStudioStart->startSection->OnPhotoPath(photo));
    w.Tick(3);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  }
  void Next(int frames = 4) {
    w.ui->uiTopBar->nextButton->click();
    w.Tick(frames);
  }
  // Saves with the logo; back at the start screen afterwards, as "Exit" leaves it.
  QString SaveAndLeave() {
    EXPECT_EQ(w.controller->GetAppState(), AppState::Publish);
    const QStringList before = Saved();
    w.ui->uiStudioPublish->removeLogoCancel->click();
    w.TickUntilSaved();
    w.controller->Next();
    w.Tick(3);
    EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
    const QStringList after = Saved();
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const QString& p : after)
      if (!before.contains(p)) return p;
    return {};
  }
  // The big photo's "Edit again" on a saved picture.
  void EditAgain(const QString& path) {
    gallery().ShowBigImage(path);
    w.Tick(2);
    ASSERT_TRUE(gallery().IsPhotoPanelOpen());
    gallery().editButton->click();
    w.Tick(4);
  }

  void DriveSplash() {
    BringPhoto(StudioEditMode::Splash);
    w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(480, 800));
    w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(1500, 200));
    w.ui->uiStudio->ColorBoxes().front()->toleranceSlider->setValue(0.33f);
    w.ui->uiStudio->greySlider->setValue(0.6f);
    Next();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
    w.manual->ChangeVisibility(false, 80, 400, 760, true);
    w.manual->ChangeVisibility(false, 80, 560, 840, false);
    w.manual->ChangeVisibility(true, 120, 1000, 300, true);
    w.manual->ChangeVisibility(true, 120, 1300, 200, false);
    Next();
  }
  void DriveSwap() {
    BringPhoto(StudioEditMode::SwapColor);
    UIStudioSwap& screen = *w.ui->uiStudioSwap;
    screen.AddNewColorBox(w.swap->GetColorAtPosition(480, 800));
    screen.ColorBoxes().front()->colorButton2->click();
    screen.PickBox(8 * 16 + 11)->mybutton->click();
    screen.swapBlackAndWhiteMode->click();  // the rest in its own colours
    Next();
  }
  void DriveFrame() {
    BringPhoto(StudioEditMode::Frame);
    UIStudioFrame& screen = *w.ui->uiStudioFrame;
    screen.FrameBoxes().at(2)->actionButton->click();
    // Without a view on screen a pinch scales about the centre, which moves the frame too.
    screen.OnStudioPinch({{}, {}, 130.f, 100.f});
    screen.SwapFrameColorAreasButton->click();
    Next();
  }

  // What the reopened step shows and lets the user change, as the first edit left it.
  void ExpectSplashEditable(const Recipe& saved) {
    std::vector<Filter> rows;
    for (UIStudioColorBox* row : w.ui->uiStudio->ColorBoxes()) rows.push_back(*row->Pack());
    EXPECT_EQ(rows, saved.filters);
    EXPECT_FLOAT_EQ(w.ui->uiStudio->ColorBoxes().front()->toleranceSlider->value(), 0.33f);
    EXPECT_FLOAT_EQ(w.ui->uiStudio->greySlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(w.studio->GreyStrength(), 0.6f);
    Next();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
    EXPECT_EQ(w.manual->Edit().AppliedCount(), 2u);
    UIStudioManual& manual = *w.ui->uiStudioManual;
    EXPECT_TRUE(manual.selectorUndo->interactable());
    // Undo and redo reach the strokes drawn before the save.
    manual.selectorUndo->click();
    manual.selectorUndo->click();
    EXPECT_EQ(w.manual->Edit().AppliedCount(), 0u);
    manual.selectorRedo->click();
    manual.selectorRedo->click();
    EXPECT_EQ(w.manual->Edit().AppliedCount(), 2u);
    EXPECT_FALSE(manual.selectorRedo->interactable());
  }
  void ExpectSwapEditable(const Recipe& saved) {
    std::vector<Filter> rows;
    for (UIStudioSwapColorBox* row : w.ui->uiStudioSwap->ColorBoxes()) rows.push_back(*row->Pack());
    EXPECT_EQ(rows, saved.filters);
    EXPECT_FALSE(w.ui->uiStudioSwap->blackAndWhiteOn());
  }
  void ExpectFrameEditable(const Recipe& saved) {
    UIStudioFrame& screen = *w.ui->uiStudioFrame;
    ASSERT_TRUE(w.frame->CurrentFrame());
    EXPECT_EQ(w.frame->CurrentFrame()->FrameName.toStdString(), saved.frame.name);
    EXPECT_TRUE(screen.FrameBoxes().at(2)->selected());
    EXPECT_FLOAT_EQ(screen.Zoom(), saved.frame.scale);
    EXPECT_EQ(screen.Offset(), saved.frame.offset);
    EXPECT_TRUE(w.frame->IsSwapped());
  }
};

}  // namespace

// Each mode, saved, reopens from the gallery on the photo it started from (gone from the camera
// meanwhile) with everything editable; the same edit gives the same picture, and a change saved
// again is a new picture beside the old one, which stays as it was.
TEST_F(ReopenTest, EachModeReopensAsItWasSavedAndSavesAgainAsANewPicture) {
  struct Case {
    const char* name;
    void (ReopenTest::*drive)();
    void (ReopenTest::*expect)(const Recipe&);
    StudioEditMode mode;
  };
  for (const Case c : {Case{"splash with strokes", &ReopenTest::DriveSplash, &ReopenTest::ExpectSplashEditable,
                            StudioEditMode::Splash},
                       Case{"swap", &ReopenTest::DriveSwap, &ReopenTest::ExpectSwapEditable, StudioEditMode::SwapColor},
                       Case{"frame", &ReopenTest::DriveFrame, &ReopenTest::ExpectFrameEditable, StudioEditMode::Frame}}) {
    SCOPED_TRACE(c.name);
    QFile::copy(PhotoPath("large-2400x1600.png"), photo);
    (this->*c.drive)();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
    const ImagePtr firstPreview = w.publish->GetFinalTexture();
    const QString first = SaveAndLeave();
    const QByteArray firstBytes = ReadAll(first);
    const std::optional<Recipe> saved = ReadJpegRecipe(firstBytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->original, OriginalsStore::NameFor(ReadAll(photo)).toStdString());
    ASSERT_TRUE(QFile::remove(photo));

    // The grid marks it; "Edit again" opens its mode straight away.
    w.ui->uiStudioStart->OnGallerySectionButton();
    w.Tick(2);
    ASSERT_GE(gallery().boxes->rowCount(), 1);
    EXPECT_TRUE(gallery().Box(0)->reopens());
    EditAgain(first);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
    EXPECT_EQ(w.controller->EditMode(), c.mode);
    EXPECT_FALSE(gallery().editModePanel->active());
    (this->*c.expect)(*saved);
    ASSERT_FALSE(HasFailure());

    // Unchanged on to the publish step: the same edit and the same picture.
    Next();
    ASSERT_EQ(w.controller->GetAppState(), AppState::Publish);
    EXPECT_EQ(w.publish->Recipe().edit, WithoutOriginal(*saved));
    const ImagePtr again = w.publish->GetFinalTexture();
    ASSERT_TRUE(again && firstPreview);
    EXPECT_EQ(again->Pixels32(), firstPreview->Pixels32());

    // A change, saved: a new file; the first is untouched and both name the one original.
    w.controller->Back();
    w.Tick(3);
    switch (c.mode) {
      case StudioEditMode::Splash: w.manual->ChangeVisibility(false, 60, 900, 900, true); break;
      case StudioEditMode::SwapColor: w.ui->uiStudioSwap->swapBlackAndWhiteMode->click(); break;
      case StudioEditMode::Frame:
        // Sized on from where it was.
        w.ui->uiStudioFrame->OnStudioPinch({{}, {}, 110.f, 100.f});
        EXPECT_LT(w.ui->uiStudioFrame->Zoom(), saved->frame.scale);
        break;
    }
    Next();
    const QString second = SaveAndLeave();
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadAll(first), firstBytes);
    const std::optional<Recipe> changed = ReadJpegRecipe(ReadAll(second));
    ASSERT_TRUE(changed);
    EXPECT_NE(WithoutOriginal(*changed), WithoutOriginal(*saved));
    EXPECT_EQ(changed->original, saved->original);
    EXPECT_EQ(QDir(w.originalsFolder.path()).entryList(QDir::Files).size(), 1);

    for (const QString& p : Saved()) QFile::remove(p);
    w.originals.RemoveAll();
  }
}

// Without its original (damaged, or removed in the settings) or without a recipe at all, "Edit
// again" edits the picture itself as before, and a line says why.
TEST_F(ReopenTest, WithoutItsOriginalOrARecipeThePictureIsEditedAsANewPhotoAndALineSaysWhy) {
  DriveFrame();
  const QString saved = SaveAndLeave();
  const QString original = w.originals.PathOf(QString::fromStdString(ReadJpegRecipe(ReadAll(saved))->original));
  const QByteArray whole = ReadAll(original);
  {
    QFile damaged(original);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(whole.left(whole.size() / 2));
  }
  EditAgain(saved);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_TRUE(gallery().editNote->text().contains("is gone")) << gallery().editNote->text().toStdString();
  gallery().ClosePhotoPanel();

  UIStudioStart_Settings& settings = *w.ui->uiStudioStart->settingsSection;
  settings.Show();
  EXPECT_TRUE(settings.removeOriginalsButton->interactable());
  EXPECT_TRUE(settings.originalsSpace->text().contains(QLocale().formattedDataSize(whole.size() / 2)));
  settings.removeOriginalsButton->click();
  ASSERT_TRUE(w.ui->uiAlerts->IsShowingConfirmation());
  w.ui->uiAlerts->OnAcceptConfirmation();
  EXPECT_EQ(w.originals.SpaceUsed(), 0);
  EXPECT_FALSE(settings.removeOriginalsButton->interactable());
  ASSERT_TRUE(QFileInfo::exists(saved)) << "the edits stay";

  for (const QString& path : {saved, photo}) {
    SCOPED_TRACE(path.toStdString());
    EditAgain(path);
    EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
    EXPECT_TRUE(gallery().editModePanel->active());
    EXPECT_TRUE(gallery().editNote->active());
    EXPECT_TRUE(gallery().editNote->text().contains(path == saved ? "is gone" : "no edit to reopen"))
        << gallery().editNote->text().toStdString();
    gallery().editSplashButton->click();
    w.Tick(4);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
    EXPECT_EQ(w.controller->GetInitialSource()->path, path);
    EXPECT_TRUE(w.ui->uiStudio->ColorBoxes().empty());
    w.controller->Back();
    w.Tick(3);
  }
}

// Originals are shared by edits of one photo and go once no edit in the album names them; with
// "Keep originals to edit again" off a save keeps none.
TEST_F(ReopenTest, AnOriginalGoesWhenNoEditNamesItAndNoneIsKeptWhenTurnedOff) {
  DriveFrame();
  const QString a = SaveAndLeave();
  DriveSwap();
  const QString b = SaveAndLeave();
  const QString original = QString::fromStdString(ReadJpegRecipe(ReadAll(a))->original);
  EXPECT_EQ(QDir(w.originalsFolder.path()).entryList(QDir::Files).size(), 1);

  QFile::remove(a);
  w.controller->SweepOriginals();
  w.Tick(2);
  EXPECT_TRUE(w.originals.Has(original)) << "the swap's edit still names it";
  QFile::remove(b);
  w.controller->SweepOriginals();
  w.Tick(2);
  EXPECT_FALSE(w.originals.Has(original));

  w.ui->uiStudioStart->settingsSection->keepOriginalsToggle->setIsOn(false);
  DriveFrame();
  const QString c = SaveAndLeave();
  EXPECT_EQ(w.originals.SpaceUsed(), 0);
  const std::optional<Recipe> recipe = ReadJpegRecipe(ReadAll(c));
  ASSERT_TRUE(recipe);
  EXPECT_TRUE(recipe->original.empty());
}
