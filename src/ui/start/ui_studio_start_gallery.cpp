/*
 * Lists the app's album as a grid and shows one picture large, to be shared or edited again.
 * RefreshGrid fills the boxes, asks for their thumbnails and starts a scan that marks the edits
 * able to reopen. ShowBigImage loads a picture together with its recipe on a worker, and the
 * fields it sets are what sharing and editing work from. OnEditPhoto either reopens the kept
 * original or offers a choice of modes; both ways lead through EditFileIn to the start section's
 * mode buttons.
 */
#include "ui/start/ui_studio_start_gallery.h"

#include <algorithm>
#include <optional>

#include "core/color_pack.h"
#include "platform/gallery_service.h"
#include "platform/log.h"
#include "platform/originals_store.h"
#include "platform/services.h"
#include "platform/share_service.h"
#include "studios/studio_publish.h"
#include "ui/ui_controller.h"
#include "ui/start/ui_studio_start.h"
#include "ui/start/ui_studio_start_start.h"

namespace halvane {

UIStudioStart_Gallery::UIStudioStart_Gallery(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, false, links.services.clock), links_(links),
      baseBox(new Panel(this)),
      emptyGridMessage(new Panel(this)),
      ButtonGallery(new Button(this)),
      panelSeePhoto(new Panel(this, false)),
      imagePhoto(new ImageView(this, links.pictures)),
      shareButton(new Button(this)),
      closePanelButton(new Button(this)),
      boxes(new ObjectListModel(this)),
      editButton(new Button(this)),
      editModePanel(new Panel(this, false)),
      editSplashButton(new Button(this)),
      editSwapButton(new Button(this)),
      editFrameButton(new Button(this)),
      editNote(new Label(this)) {}

void UIStudioStart_Gallery::Init() {
  baseBox->SetActive(false);
  emptyGridMessage->SetActive(true);
  ButtonGallery->onClick().Add([this] { ShowGallery(); });
  shareButton->onClick().Add([this] { OnSharePhoto(); });
  closePanelButton->onClick().Add([this] { ClosePhotoPanel(); });
  editButton->onClick().Add([this] { OnEditPhoto(); });
  // The start section's button is looked up at the click, not now, so Init does not need the
  // controller's screens to be in place.
  editSplashButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeSplashButton); });
  editSwapButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeSwapButton); });
  editFrameButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeFrameButton); });
  editNote->SetActive(false);
  ClosePhotoPanel();
  Hide();
}

void UIStudioStart_Gallery::Show() {
  SetActive(true);
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) return;
  UIAlerts& alerts = *links_.ui->uiAlerts;
  // Neither dialog ends the method: RefreshGrid below checks the permission itself and leaves the
  // grid empty unless it is granted.
  switch (gallery->CheckPermission(GalleryAccess::Read)) {
    case PermissionState::ShouldAsk:
      alerts.ShowConfirmation(
          tr("Halvane has no permission to pick files from your gallery, please allow to continue."),
          [gallery](bool) {
            gallery->RequestPermission(GalleryAccess::Read, nullptr);
          },
          false);
      break;
    case PermissionState::Denied:
      alerts.ShowConfirmation(
          tr("You have denied Halvane to pick files from your gallery, please allow us on app settings to "
             "continue."),
          [gallery](bool) {
            if (gallery->CanOpenSettings()) gallery->OpenSettings();
          },
          false);
      break;
    case PermissionState::Granted:
      break;
  }
  RefreshGrid();
}

void UIStudioStart_Gallery::ClearBoxes() {
  for (int i = 0; i < boxes->rowCount(); ++i) boxes->At(i)->deleteLater();
  boxes->Clear();
}

void UIStudioStart_Gallery::RefreshGrid() {
  IGalleryService* gallery = links_.services.gallery;
  std::vector<GalleryPicture> pictures;
  // Without read permission the album is not looked at: the grid stays empty and says so.
  if (gallery && gallery->CheckPermission(GalleryAccess::Read) == PermissionState::Granted)
    pictures = gallery->ListAlbum(QString::fromLatin1(StudioPublish::kAlbum));
  if (pictures.size() > std::size_t(kMaxBoxes)) pictures.resize(kMaxBoxes);
  thumbnails_.KeepOnly(pictures);

  // The boxes are rebuilt only when the listing differs, so coming back to an unchanged album
  // keeps the thumbnails already shown. The counts are compared first, which also keeps the index
  // into pictures in range: 12 boxes against 13 pictures rebuild without a look at any box.
  bool same = boxes->rowCount() == int(pictures.size());
  for (int i = 0; same && i < boxes->rowCount(); ++i) same = Box(i)->Picture() == pictures[std::size_t(i)];
  if (!same) {
    ClearBoxes();
    for (const GalleryPicture& picture : pictures) {
      auto* box = new UIStudioStart_GalleryBox(picture, links_.pictures, this);
      const QString path = picture.path;
      box->openButton->onClick().Add([this, path] { ShowBigImage(path); });
      boxes->Append(box);
      // The box is passed as the context as well, so the answer is dropped if the box is deleted
      // before its decode ends; that is what allows the bare pointer in the callback.
      thumbnails_.Request(gallery, picture, kThumbnailSide, box,
                          [box](const ImagePtr& thumbnail) { box->SetThumbnail(thumbnail); });
    }
  }
  emptyGridMessage->SetActive(boxes->rowCount() == 0);
  // Done even when the boxes were kept, since an original may have left the store without the
  // album changing.
  MarkReopeningBoxes();
}

bool UIStudioStart_Gallery::OriginalKept(const std::optional<Recipe>& recipe) const {
  const OriginalsStore* originals = links_.services.originals;
  return recipe && originals && originals->Has(QString::fromStdString(recipe->original));
}

void UIStudioStart_Gallery::MarkReopeningBoxes() {
  std::vector<QString> paths;
  for (int i = 0; i < boxes->rowCount(); ++i) paths.push_back(Box(i)->Picture().path);
  if (paths.empty()) return;
  // Only the files' heads are read, but sixty of them on a card take longer than a frame.
  QPointer<UIStudioStart_Gallery> self(this);
  // The worker gets its own copy of the paths and never touches the boxes, which belong to the
  // interface and may be replaced while it reads.
  reopensScan_.Run(
      [paths] {
        // One entry per path, in the same order and empty where no recipe was found, so an index
        // into the paths also serves for the recipes.
        std::vector<std::optional<Recipe>> recipes;
        recipes.reserve(paths.size());
        for (const QString& path : paths) recipes.push_back(RecipeOfJpegFile(path));
        return std::make_pair(paths, std::move(recipes));
      },
      [self](const std::pair<std::vector<QString>, std::vector<std::optional<Recipe>>>& found) {
        if (!self) return;
        for (int i = 0; i < self->boxes->rowCount(); ++i) {
          UIStudioStart_GalleryBox* box = self->Box(i);
          // Matched by path rather than by row, because the grid may have been rebuilt since the
          // scan began. A path found third takes the third recipe; a box whose path was not
          // scanned keeps the mark it has.
          const auto at = std::find(found.first.begin(), found.first.end(), box->Picture().path);
          if (at != found.first.end())
            box->SetReopens(self->OriginalKept(found.second[std::size_t(at - found.first.begin())]));
        }
      });
}

// Stricter than the mark on a box, which asks only whether the store has the original: here it
// must also have been found whole when the picture was loaded.
bool UIStudioStart_Gallery::BigPhotoReopens() const { return bigOriginalWhole_ && OriginalKept(bigRecipe_); }

void UIStudioStart_Gallery::OnEditPhoto() {
  UIStudioStart_Start* start = links_.ui ? links_.ui->uiStudioStart->startSection : nullptr;
  if (start && BigPhotoReopens() && links_.flow) {
    Button* mode = nullptr;
    // The recipe can be read without a test, as BigPhotoReopens is true only when there is one. A
    // mode outside these three leaves the button null, and the picture then takes the path of a
    // new photo.
    switch (bigRecipe_->mode) {
      case RecipeMode::Splash: mode = start->editModeSplashButton; break;
      case RecipeMode::Swap: mode = start->editModeSwapButton; break;
      case RecipeMode::Frame: mode = start->editModeFrameButton; break;
    }
    const QString original = links_.services.originals->PathOf(QString::fromStdString(bigRecipe_->original));
    if (mode && !original.isEmpty()) {
      // Set before EditFileIn, which clicks the mode button before it returns; the edit to reopen
      // has to be waiting by then.
      links_.flow->SetReopenEdit(ReopenEdit{*bigRecipe_, original});
      EditFileIn(original, mode);
      return;
    }
  }
  // Three cases, told apart by the recipe: none at all, one that names no original, and one whose
  // named original is missing or not whole.
  if (!bigRecipe_)
    editNote->SetText(tr("This picture holds no edit to reopen, so it is edited as a new photo."));
  else if (bigRecipe_->original.empty())
    editNote->SetText(tr("This edit was saved without its photo, so the saved picture is edited as a new photo."));
  else
    editNote->SetText(tr("The photo this edit started from is gone, so the saved picture is edited as a new photo."));
  editNote->SetActive(true);
  // A second press closes the choice again.
  editModePanel->SetActive(!editModePanel->active());
}

void UIStudioStart_Gallery::EditPhotoIn(Button* startModeButton) { EditFileIn(bigPhotoPath_, startModeButton); }

void UIStudioStart_Gallery::EditFileIn(const QString& path, Button* startModeButton) {
  if (path.isEmpty() || !links_.ui) return;
  UIStudioStart& start = *links_.ui->uiStudioStart;
  // The photo is handed over first and the click comes last, since the click starts the intake
  // that is to use it. In between, the panel closes and the start section comes forward, so the
  // intake's own panels are seen.
  start.startSection->SetStartupPhoto(path);
  ClosePhotoPanel();
  start.ShowMainPage();
  startModeButton->click();
}

void UIStudioStart_Gallery::Hide() {
  // Stops a share still in progress; destroying its routine also takes down the loading cover it
  // holds.
  StopAllRoutines();
  SetActive(false);
}

void UIStudioStart_Gallery::ShowGallery() {
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery || gallery->CheckPermission(GalleryAccess::Read) != PermissionState::Granted) return;
  QPointer<UIStudioStart_Gallery> self(this);
  // The answer may come after this section is gone, hence the guarded pointer. An empty path means
  // no picture was chosen.
  gallery->PickImage([self](const QString& path) {
    qCInfo(lcUi).noquote() << "Image path: " + path;
    if (self && !path.isEmpty()) self->ShowBigImage(path);
  });
}

void UIStudioStart_Gallery::ShowBigImage(const QString& imagePath) {
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) return;
  UILoading& loading = *links_.ui->loading;
  loading.Show();
  // Decoded on a worker; a newer pick supersedes one still decoding.
  QPointer<UIStudioStart_Gallery> self(this);
  struct Loaded {
    ImageLoadResult image;
    std::optional<Recipe> recipe;
    bool originalWhole = false;
  };
  // Shared by the success and failure callbacks, so the loading cover goes down and a failure is
  // reported in one place.
  auto landed = [self, imagePath](const Loaded& both) {
    const ImageLoadResult& loaded = both.image;
    if (!self) return;
    UIController* ui = self->links_.ui;
    ui->loading->Hide();
    if (!loaded.Ok()) {  // the loader logged why; the panel stays closed
      ui->uiInfo->Show(LoadFailureMessage(loaded.failure));
      return;
    }
    // Picture, path, recipe and the whole flag are replaced together, so sharing and editing
    // always concern the picture on show. A failed load returns before this and leaves the earlier
    // four as they were.
    self->bigPhoto = loaded.image;
    self->bigPhotoPath_ = imagePath;
    self->bigRecipe_ = both.recipe;
    self->bigOriginalWhole_ = both.originalWhole;
    // The mode choice may still be open from the picture before, with a note that was about that
    // one.
    self->editModePanel->SetActive(false);
    self->imagePhoto->SetPicture(self->bigPhoto);
    self->panelSeePhoto->SetActive(true);
  };
  bigPhotoLoad_.Run(
      [gallery, imagePath, originals = links_.services.originals] {
        Loaded loaded{gallery->LoadImageAtPath(imagePath, MAX_IMAGE_SIZE), RecipeOfJpegFile(imagePath), false};
        // A damaged original would not open: the edit is then edited from its saved picture.
        loaded.originalWhole =
            originals && loaded.recipe && originals->IsWhole(QString::fromStdString(loaded.recipe->original));
        return loaded;
      },
      landed,
      [landed] {
        // When the task itself fails there is no result to pass on, so one is made up with the
        // out-of-memory reason and takes the same way as a failed decode.
        Loaded failed;
        failed.image.failure = ImageLoadFailure::OutOfMemory;
        landed(failed);
      });
}

void UIStudioStart_Gallery::OnSharePhoto() { StartRoutine(OnSharePhotoRoutine(), "OnSharePhotoRoutine"); }

Routine UIStudioStart_Gallery::OnSharePhotoRoutine() {
  // Down again when the share is done, and also when hiding the section stops it half way.
  std::optional<UILoading::Cover> cover(std::in_place, *links_.ui->loading);
  // Gives the cover a frame to be drawn before the share call.
  co_await NextFrame{};
  // The file itself, at its full size: the big photo is only the screen's copy of it.
  IShareService* share = links_.services.share;
  const bool shared = bigPhoto && share && share->ShareFile(bigPhotoPath_);
  co_await NextFrame{};
  // Lifted by hand here, so the cover is gone before the panel closes and a failure message
  // appears.
  cover.reset();
  ClosePhotoPanel();
  // Without a share service the panel just closes; the message is for a share that was tried and
  // failed, or had no picture.
  if (!shared && share)
    links_.ui->uiInfo->Show(tr("The picture could not be shared. Please try again."));
}

}  // namespace halvane
