#include "studios/studio_publish.h"

#include "platform/app_services.h"
#include "platform/image_loader.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/share_service.h"
#include "studios/app_controller_interface.h"
#include "studios/studio.h"
#include "studios/studio_frame.h"
#include "studios/studio_manual.h"
#include "studios/studio_swap.h"
#include "studios/ui_messages.h"

namespace halvane {

StudioPublish::StudioPublish(QObject* parent)
    : StudioObject(parent),
      pictureMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"))),
      logoMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"), Material::Blend::Alpha)) {
  instance = this;
  if (Platform().images) {
    ImageLoadResult loaded = Platform().images->LoadResource(QStringLiteral("logo"));
    logo_ = loaded.image;
  }
  Canvas().SetSize(kCanvasWidth, kCanvasWidth);
  Canvas().AddLayer({Canvas().Bounds(), nullptr, pictureMaterial_, true});
  Canvas().AddLayer({{}, logo_, logoMaterial_, true});
  Camera().SetTarget(RenderTarget::Create(1, 1));
}

StudioPublish::~StudioPublish() {
  if (instance == this) instance = nullptr;
}

void StudioPublish::PlaceLogo() {
  if (!logo_ || logo_->IsEmpty()) {
    Canvas().SetActive(kLogoLayer, false);
    return;
  }
  const float w = Canvas().Width() * kLogoWidth;
  const float h = w * float(logo_->Height()) / float(logo_->Width());
  const float m = Canvas().Width() * kLogoMargin;
  Canvas().SetRect(kLogoLayer, {Canvas().Width() - w - m, m, w, h});
}

void StudioPublish::StartPhoto() {
  const StudioEditMode mode = IAppController::instance ? IAppController::instance->EditMode() : StudioEditMode::TintelColor;
  ImagePtr picture;
  if (mode == StudioEditMode::TintelColor && StudioManual::instance) picture = StudioManual::instance->GetFinalTexture();
  else if (mode == StudioEditMode::SwapColor && StudioSwap::instance) picture = StudioSwap::instance->GetFinalTexture();
  else if (mode == StudioEditMode::Frame && StudioFrame::instance) picture = StudioFrame::instance->GetFinalTexture();
  if (!picture || picture->IsEmpty()) {
    qCWarning(lcStudio) << "StudioPublish: the mode's studio gave no picture";
    // Nothing of an earlier picture may stay to be saved in this one's place.
    finalPicture_.reset();
    Canvas().SetImage(kPictureLayer, nullptr);
    realTexture.reset();
    SetActive(true);  // the step opens all the same; there is just nothing to save
    return;
  }
  finalPicture_ = picture;
  Canvas().SetImage(kPictureLayer, finalPicture_);
  realTexture = FitCanvasToPicture(picture->Width(), picture->Height(), kCanvasWidth, {kPictureLayer});
  ShowLogo();
  PlaceLogo();
  SetActive(true);
}


QString StudioPublish::SaveBaseName() const {
  QString name;
  const StudioEditMode mode = IAppController::instance ? IAppController::instance->EditMode() : StudioEditMode::TintelColor;
  if (mode == StudioEditMode::TintelColor && Studio::instance) name = Studio::instance->GetOriginalPhotoName();
  else if (mode == StudioEditMode::SwapColor && StudioSwap::instance) name = StudioSwap::instance->GetOriginalPhotoName();
  else if (mode == StudioEditMode::Frame && StudioFrame::instance) name = StudioFrame::instance->GetOriginalPhotoName();
  // A brought-in photo has no name of its own; the file then says whose it is, not "_<date>".
  if (name.isEmpty()) name = QString::fromLatin1(kAlbum);
  const QDateTime now = Platform().app ? Platform().app->LocalNow() : QDateTime::currentDateTime();
  return name + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

bool StudioPublish::SaveOnDevice(std::function<void(const GallerySaveResult&)> done) {
  IGalleryService* gallery = Platform().gallery;
  const ImagePtr image = GetFinalTexture();
  if (gallery && !image) {
    ShowMessage(
        QStringLiteral("The edited picture could not be made, so nothing was saved. Go back and try again."),
        nullptr);
    return false;
  }
  if (!gallery) return false;
  const QString base = SaveBaseName();
  image->SetName(base.toStdString());
  switch (gallery->CheckPermission(GalleryAccess::Write)) {
    case PermissionState::Granted:
      gallery->SaveImage(*image, QString::fromLatin1(kAlbum), base + QStringLiteral(".jpg"), std::move(done),
                         SaveMetadataForPhoto());
      return true;
    case PermissionState::ShouldAsk:
      ShowMessage(QStringLiteral(
                      "Halvane has no permission to save files to your gallery, please allow to continue."),
                  [](bool) {
                    if (!Platform().gallery) return;
                    Platform().gallery->RequestPermission(GalleryAccess::Write, [](PermissionState answer) {
                      if (answer == PermissionState::Granted) return;
                      ShowMessage(QStringLiteral(
                                      "Halvane may not save to your gallery, so the picture was not saved. "
                                      "You can allow it in the app settings."),
                                  nullptr);
                    });
                  });
      return false;
    case PermissionState::Denied:
      ShowMessage(QStringLiteral(
                      "You have denied Halvane to save files to your gallery, please allow us on app settings to continue."),
                  [](bool) {
                    if (Platform().gallery && Platform().gallery->CanOpenSettings()) Platform().gallery->OpenSettings();
                  });
      return false;
  }
  return false;
}

SaveMetadata StudioPublish::SaveMetadataForPhoto() {
  SaveMetadata metadata;
  if (const IAppController* app = IAppController::instance) {
    if (const std::shared_ptr<const PhotoSource> source = app->GetInitialSource())
      metadata.sourceExif = source->exif;
    metadata.keepLocation = app->KeepLocation();
  }
  return metadata;
}

void StudioPublish::PublishOnInstagram() {
  const ImagePtr image = GetFinalTexture();
  if (!Platform().share) return;
  if (!image || !Platform().share->ShareImage(*image))
    ShowMessage(QStringLiteral("The picture could not be shared. Please try again."), nullptr);
}

}  // namespace halvane
