#include "ui/start/ui_studio_start_gallery.h"

#include <optional>

#include "core/color_pack.h"
#include "platform/gallery_service.h"
#include "platform/log.h"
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
      editFrameButton(new Button(this)) {}

void UIStudioStart_Gallery::Init() {
  baseBox->SetActive(false);
  emptyGridMessage->SetActive(true);
  ButtonGallery->onClick().Add([this] { ShowGallery(); });
  shareButton->onClick().Add([this] { OnSharePhoto(); });
  closePanelButton->onClick().Add([this] { ClosePhotoPanel(); });
  editButton->onClick().Add([this] { OnEditPhoto(); });
  editSplashButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeSplashButton); });
  editSwapButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeSwapButton); });
  editFrameButton->onClick().Add(
      [this] { EditPhotoIn(links_.ui->uiStudioStart->startSection->editModeFrameButton); });
  ClosePhotoPanel();
  Hide();
}

void UIStudioStart_Gallery::Show() {
  SetActive(true);
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) return;
  UIAlerts& alerts = *links_.ui->uiAlerts;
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

  bool same = boxes->rowCount() == int(pictures.size());
  for (int i = 0; same && i < boxes->rowCount(); ++i) same = Box(i)->Picture() == pictures[std::size_t(i)];
  if (!same) {
    ClearBoxes();
    for (const GalleryPicture& picture : pictures) {
      auto* box = new UIStudioStart_GalleryBox(picture, links_.pictures, this);
      const QString path = picture.path;
      box->openButton->onClick().Add([this, path] { ShowBigImage(path); });
      boxes->Append(box);
      thumbnails_.Request(gallery, picture, kThumbnailSide, box,
                          [box](const ImagePtr& thumbnail) { box->SetThumbnail(thumbnail); });
    }
  }
  emptyGridMessage->SetActive(boxes->rowCount() == 0);
}

void UIStudioStart_Gallery::EditPhotoIn(Button* startModeButton) {
  if (bigPhotoPath_.isEmpty() || !links_.ui) return;
  UIStudioStart& start = *links_.ui->uiStudioStart;
  start.startSection->SetStartupPhoto(bigPhotoPath_);
  ClosePhotoPanel();
  start.ShowMainPage();
  startModeButton->click();
}

void UIStudioStart_Gallery::Hide() {
  StopAllRoutines();
  SetActive(false);
}

void UIStudioStart_Gallery::ShowGallery() {
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery || gallery->CheckPermission(GalleryAccess::Read) != PermissionState::Granted) return;
  QPointer<UIStudioStart_Gallery> self(this);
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
  auto landed = [self, imagePath](const ImageLoadResult& loaded) {
    if (!self) return;
    UIController* ui = self->links_.ui;
    ui->loading->Hide();
    if (!loaded.Ok()) {  // the loader logged why; the panel stays closed
      ui->uiInfo->Show(LoadFailureMessage(loaded.failure));
      return;
    }
    self->bigPhoto = loaded.image;
    self->bigPhotoPath_ = imagePath;
    self->editModePanel->SetActive(false);
    self->imagePhoto->SetPicture(self->bigPhoto);
    self->panelSeePhoto->SetActive(true);
  };
  bigPhotoLoad_.Run([gallery, imagePath] { return gallery->LoadImageAtPath(imagePath, MAX_IMAGE_SIZE); },
                    landed,
                    [landed] {
                      ImageLoadResult failed;
                      failed.failure = ImageLoadFailure::OutOfMemory;
                      landed(failed);
                    });
}

void UIStudioStart_Gallery::OnSharePhoto() { StartRoutine(OnSharePhotoRoutine(), "OnSharePhotoRoutine"); }

Routine UIStudioStart_Gallery::OnSharePhotoRoutine() {
  // Down again when the share is done, and also when hiding the section stops it half way.
  std::optional<UILoading::Cover> cover(std::in_place, *links_.ui->loading);
  co_await NextFrame{};
  // The file itself, at its full size: the big photo is only the screen's copy of it.
  IShareService* share = links_.services.share;
  const bool shared = bigPhoto && share && share->ShareFile(bigPhotoPath_);
  co_await NextFrame{};
  cover.reset();
  ClosePhotoPanel();
  if (!shared && share)
    links_.ui->uiInfo->Show(tr("The picture could not be shared. Please try again."));
}

}  // namespace halvane
