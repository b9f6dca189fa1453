/*
 * Takes the user from a chosen edit mode to a decoded photo in the edit flow. A mode button sets
 * the flow's mode, then opens the select-photo panel or uses the startup photo. Camera, gallery
 * and dropped files all meet in OnPhotoPath, which decodes in the background and ends in
 * OnPhotoLoaded; that hands the picture and its source to the flow, or explains the failure.
 * Camera and gallery check their permission before starting. Answers can arrive after the section
 * is destroyed, so callbacks that use it hold a QPointer and test it first.
 */
#include "ui/start/ui_studio_start_start.h"

#include <QUrl>

#include "core/color_pack.h"
#include "platform/app_services.h"
#include "platform/camera_service.h"
#include "platform/gallery_service.h"
#include "platform/jpeg_codec.h"
#include "platform/log.h"
#include "platform/services.h"
#include "studios/app_controller_interface.h"
#include "ui/locales.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// Used for log lines only. The switch has no default, so a compiler can warn when a new state
// lacks a name.
const char* StateName(PermissionState s) {
  switch (s) {
    case PermissionState::Granted: return "Granted";
    case PermissionState::Denied: return "Denied";
    case PermissionState::ShouldAsk: return "ShouldAsk";
  }
  // Reached only by a value outside the enumerators above.
  return "Unknown";
}
}  // namespace

// Without a UI the callback is dropped, not called, so whatever was to follow the question does
// not happen.
void UIStudioStart_Start::Message(const QString& text, std::function<void(bool)> callback) {
  if (links_.ui) links_.ui->uiAlerts->ShowConfirmation(text, std::move(callback), false);
}

UIStudioStart_Start::UIStudioStart_Start(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, false, links.services.clock), links_(links),
      editModeSplashButton(new Button(this)),
      editModeSwapButton(new Button(this)),
      editModeFrameButton(new Button(this)),
      selectPhotoPanel(new Panel(this, false)),
      selectPhotoPanel_CloseButton(new Button(this)),
      takePhotoButton(new Button(this)),
      pickGalleryButton(new Button(this)),
      infoText(
          new Label(this, tr("Pick a way to edit, then take a photo or choose one from your gallery.<br><br>"
                             "<b>Color Splash</b>: the photo turns gray except the colors you touch.<br>"
                             "<b>Swap Color</b>: the colors you touch become others.<br>"
                             "<b>Color Frame</b>: a frame over your photo."))),
      infoButton(new Button(this)),
      facebookButton(new Button(this)),
      instagramButton(new Button(this)),
      versionText(new Label(this)) {}

void UIStudioStart_Start::Init() {
  takePhotoButton->onClick().Add([this] { OnTakePhoto(); });
  pickGalleryButton->onClick().Add([this] { OnPickGallery(); });
  infoButton->onClick().Add([this] { OnInfoButton(); });
  facebookButton->onClick().Add([this] { OnFacebookButton(); });
  instagramButton->onClick().Add([this] { OnInstagramButton(); });
  editModeSplashButton->onClick().Add([this] { OnEditModeSplash(); });
  editModeSwapButton->onClick().Add([this] { OnEditModeSwap(); });
  editModeFrameButton->onClick().Add([this] { OnEditModeFrame(); });
  selectPhotoPanel_CloseButton->onClick().Add([this] { OnCloseSelectPhoto(); });
  // With no app service the label is a bare "v".
  versionText->SetText(QStringLiteral("v") + (links_.services.app ? links_.services.app->Version() : QString()));
  Hide();
}

// Makes both intake buttons pressable again, whatever state they were left in. The panel is not
// opened here: that waits for a mode.
void UIStudioStart_Start::Show() {
  takePhotoButton->SetInteractable(true);
  pickGalleryButton->SetInteractable(true);
  SetActive(true);
}

// Closes the panel too, so the next Show starts at the choice of mode and not with a panel left
// open.
void UIStudioStart_Start::Hide() {
  SetActive(false);
  OnCloseSelectPhoto();
}

// The flow learns the mode before any photo is loaded, because a finished load moves the flow on
// at once.
void UIStudioStart_Start::ChooseMode(int mode) {
  if (links_.flow) links_.flow->ChangeEditMode(static_cast<StudioEditMode>(mode));
  if (!startupPhoto_.isEmpty()) {
    // A photo given on the command line starts the first edit at once; one that cannot be read
    // leaves the intake's message and the panel to pick another.
    const QString path = std::exchange(startupPhoto_, QString());
    // True means only that the decode began; if it fails later, the `true` passed here makes
    // OnPhotoLoaded open the panel. If it could not begin, control falls through and the panel
    // opens now. The exchange above has already emptied the startup path, so a later mode press
    // does not load it again.
    if (OnPhotoPath(path, true)) return;
  }
  selectPhotoPanel->SetActive(true);
}

void UIStudioStart_Start::OnEditModeSplash() { ChooseMode(int(StudioEditMode::Splash)); }
void UIStudioStart_Start::OnEditModeSwap() { ChooseMode(int(StudioEditMode::SwapColor)); }
void UIStudioStart_Start::OnEditModeFrame() { ChooseMode(int(StudioEditMode::Frame)); }

// Closes the panel before anything else, so it is gone in every permission state and also when
// there is no camera service.
void UIStudioStart_Start::OnTakePhoto() {
  OnCloseSelectPhoto();
  ICameraService* camera = links_.services.camera;
  if (!camera) return;
  // The state decides the step: start the camera, explain and then request, or point to the app
  // settings. Both message callbacks ignore their bool, so either answer continues.
  switch (camera->CheckPermission()) {
    case PermissionState::Granted:
      TakePhoto();
      break;
    case PermissionState::ShouldAsk:
      Message(tr("Halvane has no permission to take photos, please allow to continue."), [self = QPointer(this), camera](bool) {
        if (camera)
          camera->RequestPermission([self](PermissionState answer) {
            // A grant does not start the camera from here; only a refusal is explained, and only
            // while the section still exists.
            if (answer == PermissionState::Granted || !self) return;
            self->ShowInfo(
                tr("Halvane may not use the camera, so it cannot take a photo. You can allow it "
                   "in the app settings, or pick a photo from your gallery."));
          });
      });
      break;
    case PermissionState::Denied:
      Message(tr("You have denied Halvane to take photos, please allow us on app settings to continue."),
              [camera](bool) {
                // After a denial no new request is made; the settings are opened only where the
                // service says it can.
                if (camera && camera->CanOpenSettings())
                  camera->OpenSettings();
              });
      break;
  }
}

// Needs a camera service: OnTakePhoto has checked for one before calling this.
void UIStudioStart_Start::TakePhoto() {
  ICameraService* camera = links_.services.camera;
  if (!camera->HasCamera()) {
    qCInfo(lcUi) << "Camera: this device has no camera";
    ShowInfo(tr("No camera was found. Pick a photo from your gallery instead."));
    return;
  }
  QPointer<UIStudioStart_Start> self(this);
  camera->TakePicture(MAX_IMAGE_SIZE, [self](const QString& path) {
    // A cancelled picture comes as an empty path, which OnPhotoPath drops without a message.
    if (self) self->OnPhotoPath(path);
  });
  // Logged as soon as TakePicture returns, which may be before the picture's path arrives.
  qCInfo(lcUi).noquote() << "Permission result:" << StateName(camera->CheckPermission());
}

// Follows the same steps as OnTakePhoto, but asks for read access to the gallery.
void UIStudioStart_Start::OnPickGallery() {
  OnCloseSelectPhoto();
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) return;
  switch (gallery->CheckPermission(GalleryAccess::Read)) {
    case PermissionState::Granted:
      PickImage();
      break;
    case PermissionState::ShouldAsk:
      Message(tr("Halvane has no permission to pick files from your gallery, please allow to continue."),
              [self = QPointer(this), gallery](bool) {
                if (gallery)
                  gallery->RequestPermission(GalleryAccess::Read, [self](PermissionState answer) {
                    // As with the camera, a grant opens nothing by itself and a refusal gets a
                    // message naming the other way to bring in a photo.
                    if (answer == PermissionState::Granted || !self) return;
                    self->ShowInfo(
                        tr("Halvane may not open your gallery, so it cannot pick a photo. You can "
                           "allow it in the app settings, or take a photo."));
                  });
              });
      break;
    case PermissionState::Denied:
      Message(tr("You have denied Halvane to pick files from your gallery, please allow us on app settings "
                 "to continue."),
              [gallery](bool) {
                if (gallery && gallery->CanOpenSettings())
                  gallery->OpenSettings();
              });
      break;
  }
}

// Needs a gallery service, which OnPickGallery has checked; a cancel again arrives as an empty
// path.
void UIStudioStart_Start::PickImage() {
  IGalleryService* gallery = links_.services.gallery;
  QPointer<UIStudioStart_Start> self(this);
  gallery->PickImage([self](const QString& path) {
    if (self) self->OnPhotoPath(path);
  });
  qCInfo(lcUi).noquote() << "Permission result:" << StateName(gallery->CheckPermission(GalleryAccess::Read));
}

void UIStudioStart_Start::onPhotoDropped(const QUrl& file) {
  // An open panel means a mode has been chosen, so a drop cannot start an edit without one. A web
  // address, which has no local file path, is ignored.
  if (!IsActive() || !selectPhotoPanel->active() || !file.isLocalFile()) return;
  OnCloseSelectPhoto();
  // Leaves panelOnFailure at false, so a dropped file that cannot be read gives the message but
  // does not reopen the panel.
  OnPhotoPath(file.toLocalFile());
}

void UIStudioStart_Start::ShowInfo(const QString& text) {
  if (links_.ui) links_.ui->uiInfo->Show(text);
}

// Gives a text for every value, so callers need no fallback of their own.
QString LoadFailureMessage(ImageLoadFailure failure) {
  switch (failure) {
    case ImageLoadFailure::TooLarge:
      // Turns the pixel limit into megapixels: a limit of 50,000,000 would read as 50.
      return UIStudioStart_Start::tr(
                 "This photo is larger than %1 megapixels, which is more than Halvane can open.")
          .arg(kMaxPhotoPixels / 1'000'000);
    case ImageLoadFailure::Damaged:
      return UIStudioStart_Start::tr("This picture is damaged, so Halvane cannot open it.");
    case ImageLoadFailure::CutShort:
      return UIStudioStart_Start::tr(
          "This picture is cut short (the file is incomplete), so Halvane cannot open it.");
    case ImageLoadFailure::OutOfMemory:
      return UIStudioStart_Start::tr("There is not enough memory to open this photo.");
    case ImageLoadFailure::Unreadable:
      return UIStudioStart_Start::tr("This file could not be read.");
    // None has no text of its own and shares the general message below.
    case ImageLoadFailure::None:
    case ImageLoadFailure::NotAPicture:
      break;
  }
  return UIStudioStart_Start::tr("This file is not a picture Halvane can open.");
}

bool UIStudioStart_Start::OnPhotoPath(const QString& path, bool panelOnFailure) {
  qCInfo(lcUi).noquote() << "Image path: " + path;
  // An empty path is a cancel. It returns before the overlay and the loader are touched, so a
  // decode already under way goes on.
  if (path.isEmpty()) return false;
  IGalleryService* gallery = links_.services.gallery;
  if (!gallery) return false;
  // Shown only after the checks above, because their early returns would leave the overlay up with
  // no load to end it.
  if (links_.ui) links_.ui->loading->Show();
  // A 12-megapixel decode takes longer than a frame: it runs on a worker, and only the newest lands.
  QPointer<UIStudioStart_Start> self(this);
  // The worker's part captures only the gallery pointer and a copy of the path, never the section,
  // which is touched only in the two callbacks that follow.
  photoLoad_.Run([gallery, path] { return gallery->LoadImageAtPath(path, MAX_IMAGE_SIZE); },
                 [self, path, panelOnFailure](const ImageLoadResult& loaded) {
                   if (self) self->OnPhotoLoaded(path, loaded, panelOnFailure);
                 },
                 [self, path, panelOnFailure] {
                   // This callback receives no result, so it builds one; the failure then takes
                   // the same route as a picture that would not decode.
                   ImageLoadResult failed;
                   failed.failure = ImageLoadFailure::OutOfMemory;
                   if (self) self->OnPhotoLoaded(path, failed, panelOnFailure);
                 });
  return true;
}

void UIStudioStart_Start::CancelPhotoLoad() {
  // The overlay also covers the flow's next step after a decode, so it must not be hidden here
  // when no photo is decoding.
  if (!photoLoad_.Busy()) return;
  photoLoad_.Cancel();
  qCInfo(lcUi) << "Photo load cancelled";
  if (links_.ui) links_.ui->loading->Hide();
}

void UIStudioStart_Start::OnPhotoLoaded(const QString& path, const ImageLoadResult& loaded,
                                        bool panelOnFailure) {
  if (!loaded.Ok()) {
    qCInfo(lcUi).noquote() << "Couldn't load texture from " + path;
    if (links_.ui) {
      links_.ui->loading->Hide();
      links_.ui->uiInfo->Show(LoadFailureMessage(loaded.failure));
    }
    // Set for the startup photo, whose user has not seen the panel yet and needs it to pick
    // another.
    if (panelOnFailure) selectPhotoPanel->SetActive(true);
    return;
  }
  ImagePtr photo = loaded.image;
  photo->SetName({});  // a brought-in photo has no name
  qCInfo(lcUi).noquote() << QStringLiteral("Image Size = %1 x %2").arg(photo->Width()).arg(photo->Height());
  if (links_.flow) {
    // Picture and source go in before Next, since Next opens the step that works on them.
    links_.flow->SetInitialTexture(photo);
    links_.flow->SetInitialSource(loaded.source);
    links_.flow->Next();  // keeps the overlay up and brings it down when the step is open
  } else if (links_.ui) {
    // With no flow there is no next step to bring the overlay down, so it is done here.
    links_.ui->loading->Hide();
  }
}

void UIStudioStart_Start::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

// Without an app service the press does nothing; the same holds for the other link below.
void UIStudioStart_Start::OnFacebookButton() {
  if (links_.services.app) links_.services.app->OpenUrl(Locales::FacebookLink);
}

void UIStudioStart_Start::OnInstagramButton() {
  if (links_.services.app) links_.services.app->OpenUrl(Locales::InstagramLink);
}

}  // namespace halvane
