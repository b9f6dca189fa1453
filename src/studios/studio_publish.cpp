#include "studios/studio_publish.h"

#include <new>
#include <utility>

#include <QFileInfo>
#include <QPointer>

#include "core/recipe_render.h"
#include "platform/app_services.h"
#include "platform/background_task.h"
#include "platform/image_loader.h"
#include "platform/log.h"
#include "platform/memory_trim.h"
#include "platform/originals_store.h"
#include "platform/post.h"
#include "platform/recipe_json.h"
#include "platform/services.h"
#include "platform/share_service.h"
#include "render/render_context.h"
#include "render/texture_cache.h"
#include "studios/app_controller_interface.h"
#include "studios/edit_mode.h"
#include "studios/mode_table.h"

namespace halvane {

StudioPublish::StudioPublish(const StudioLinks& links, QObject* parent)
    : StudioObject(links, parent),
      pictureMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"))),
      logoMaterial_(
          std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"), Material::Blend::Alpha)),
      saveTask_(std::make_unique<BackgroundTask>()) {
  Canvas().SetSize(kCanvasWidth, kCanvasWidth);
  Canvas().AddLayer({Canvas().Bounds(), nullptr, pictureMaterial_, true});
  // The logo is blended over the picture by its alpha. Its rectangle stays empty until PlaceLogo
  // sets it.
  Canvas().AddLayer({{}, nullptr, logoMaterial_, true});
  // Once the GPU holds the picture, only its texture is read (a share reads the target, a save
  // renders from the recipe): its CPU pixels go.
  connect(this, &StudioObject::rendered, this, [this] { DropPixelsOnceUploaded(finalPicture_); });
  // The GL context, the render target and the logo's decode wait for the first picture, so they
  // cost the start-up nothing.
}

StudioPublish::~StudioPublish() = default;

void StudioPublish::LoadLogoOnce() {
  if (logoLoaded_) return;
  logoLoaded_ = true;
  if (Links().services.images) logo_ = Links().services.images->LoadResource(QStringLiteral("logo")).image;
  Canvas().SetImage(kLogoLayer, logo_);
}

void StudioPublish::PlaceLogo() {
  if (!logo_ || logo_->IsEmpty()) {
    Canvas().SetActive(kLogoLayer, false);
    return;
  }
  // Width and margin are both fractions of the canvas width, and the height follows the logo's own
  // proportions. On a canvas 1000 wide, a logo of 200 with a margin of 20 would start at x = 780.
  const float w = Canvas().Width() * kLogoWidth;
  const float h = w * float(logo_->Height()) / float(logo_->Width());
  const float m = Canvas().Width() * kLogoMargin;
  Canvas().SetRect(kLogoLayer, {Canvas().Width() - w - m, m, w, h});
}

void StudioPublish::StartPhoto() {
  lastSave_ = {};
  EditMode* mode = CurrentMode();
  ImagePtr picture;
  // The mode's render is handed over on the GPU: no read-back and no upload of a copy.
  if (mode) picture = mode->HandOverFinalPicture();
  if (!picture || picture->IsEmpty()) {
    qCWarning(lcStudio) << "StudioPublish: the mode's studio gave no picture";
    // Nothing of an earlier picture may stay to be saved in this one's place.
    finalPicture_.reset();
    Canvas().SetImage(kPictureLayer, nullptr);
    realTexture.reset();
    SetActive(true);  // the step opens all the same; there is just nothing to save
    return;
  }
  LoadLogoOnce();
  TakeRecipe(mode);
  finalPicture_ = picture;
  Canvas().SetImage(kPictureLayer, finalPicture_);
  realTexture = FitCanvasToPicture(picture->Width(), picture->Height(), kCanvasWidth, {kPictureLayer});
  ShowLogo();
  PlaceLogo();
  SetActive(true);
}


QString StudioPublish::SaveBaseName() const {
  const EditMode* mode = CurrentMode();
  return DatedSaveName(mode ? mode->PhotoName() : QString(), Links().services.app);
}

EditMode* StudioPublish::CurrentMode() const {
  const StudioEditMode id = Links().flow ? Links().flow->EditMode() : StudioEditMode::Splash;
  return Links().modes ? Links().modes->Unit(id) : nullptr;
}

QString StudioPublish::DatedSaveName(QString name, IAppServices* app) {
  // A brought-in photo has no name of its own; the file then says whose it is, not "_<date>".
  if (name.isEmpty()) name = QString::fromLatin1(kAlbum);
  const QDateTime now = app ? app->LocalNow() : QDateTime::currentDateTime();
  return name + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

void StudioPublish::TakeRecipe(const EditMode* mode) {
  PublishRecipe r;
  halvane::Recipe& e = r.edit;
  if (const IAppController* app = Links().flow) {
    r.source = app->GetInitialSource();
    e.maxSide = app->SaveMaxSide();
  }
  e.logo = {true, LogoCorner::BottomRight};
  if (mode) mode->TakeRecipe(r);
  ImagePtr held = std::exchange(r.heldPhoto, nullptr);
  // Only without a source is the held photo rendered; a private copy, so no studio can change it
  // while the worker reads it.
  if (!r.source && held) r.heldPhoto = held->Copy();
  r.logo = logo_;
  recipe_ = std::move(r);
}

bool StudioPublish::IsSaving() const { return saveTask_->Busy(); }

PublishRender StudioPublish::RenderForSave(const PublishRecipe& r, IImageLoader* images) {
  PublishRender out;
  try {
    ImagePtr photo;
    if (r.source) {
      if (!images) return {nullptr, tr("there is no image loader")};
      ImageLoadResult loaded = images->LoadFull(*r.source, r.edit.maxSide);
      if (!loaded.Ok())
        return {nullptr, loaded.error.isEmpty() ? tr("the photo could not be read again") : loaded.error};
      photo = std::move(loaded.image);
    } else if (r.heldPhoto && !r.heldPhoto->IsEmpty()) {
      photo = r.heldPhoto->Copy();
    }
    if (!photo || photo->IsEmpty()) return {nullptr, tr("there is no photo to save")};

    RenderRecipeInPlace(*photo, r.edit, {r.framePicture.get(), r.frameRepeat, r.logo.get()});
    out.image = std::move(photo);
  } catch (const std::bad_alloc&) {
    return {nullptr, tr("there is not enough memory for a picture this large")};
  }
  return out;
}

bool StudioPublish::SaveOnDevice(std::function<void(const PublishSaveResult&)> done) {
  IGalleryService* gallery = Links().services.gallery;
  if (gallery && !realTexture) {
    ShowMessage(tr("The edited picture could not be made, so nothing was saved. Go back and try again."),
                nullptr);
    return false;
  }
  if (!gallery || IsSaving()) return false;
  const QString base = SaveBaseName();
  switch (gallery->CheckPermission(GalleryAccess::Write)) {
    case PermissionState::Granted: {
      PublishRecipe recipe = recipe_;
      recipe.edit.logo.shown = IsLogoShown();
      SaveMetadata metadata = SaveMetadataForPhoto();
      metadata.recipeJson = RecipeToJson(recipe.edit);  // the edit travels inside the picture
      // The render and the encode take seconds at 50 megapixels: both run on a worker; the gallery
      // answers on the main thread, where `done` hears the outcome.
      // The album's file is what a share then hands on, while the logo stays as it was saved.
      OriginalsStore* originals =
          Links().flow && Links().flow->KeepOriginals() ? Links().services.originals : nullptr;
      QPointer<StudioPublish> self(this);
      const bool logoShown = recipe.edit.logo.shown;
      auto answered = std::make_shared<std::function<void(const PublishSaveResult&)>>(
          [self, logoShown, done = std::move(done)](const PublishSaveResult& r) {
            if (self && r.Ok()) self->lastSave_ = {r.saved.savedPath, logoShown};
            if (done) done(r);
          });
      saveTask_->Run(
          [recipe = std::move(recipe), metadata, base, gallery, images = Links().services.images, answered,
           originals]() -> QString {
            PublishRender render = RenderForSave(recipe, images);
            if (!render.image) {
              qCWarning(lcStudio).noquote()
                  << "StudioPublish: the picture could not be rendered:" << render.error;
              return render.error;
            }
            // The photo is kept before the picture that names it is written. Not kept (a full
            // disk), the picture is saved all the same and reopens from itself.
            SaveMetadata saved = metadata;
            if (originals && recipe.source && !recipe.source->bytes.isEmpty()) {
              const QString name = originals->Keep(recipe.source->bytes);
              if (!name.isEmpty()) {
                halvane::Recipe named = recipe.edit;
                named.original = name.toStdString();
                saved.recipeJson = RecipeToJson(named);
              }
            }
            render.image->SetName(base.toStdString());
            // Whichever thread the gallery answers on, `done` hears it on the main thread.
            gallery->SaveImage(
                *render.image, QString::fromLatin1(kAlbum), base + QStringLiteral(".jpg"),
                [answered](const GallerySaveResult& r) {
                  PostToMainThread([answered, r] {
                    if (*answered) (*answered)({{}, r});
                  });
                },
                saved);
            render.image.reset();
            ReleaseFreedMemory();  // the full-size picture's pages go back at once
            return {};
          },
          [answered](QString renderError) {
            if (!renderError.isEmpty() && *answered) (*answered)({renderError, {}});
          });
      return true;
    }
    case PermissionState::ShouldAsk:
      ShowMessage(tr("Halvane has no permission to save files to your gallery, please allow to continue."),
                  [this, gallery](bool) {
                    gallery->RequestPermission(GalleryAccess::Write, [this](PermissionState answer) {
                      if (answer == PermissionState::Granted) return;
                      ShowMessage(tr("Halvane may not save to your gallery, so the picture was not saved. "
                                     "You can allow it in the app settings."),
                                  nullptr);
                    });
                  });
      return false;
    case PermissionState::Denied:
      ShowMessage(tr("You have denied Halvane to save files to your gallery, please allow us on app settings "
                     "to continue."),
                  [gallery](bool) {
                    if (gallery->CanOpenSettings()) gallery->OpenSettings();
                  });
      return false;
  }
  return false;
}

SaveMetadata StudioPublish::SaveMetadataForPhoto() const {
  SaveMetadata metadata;
  // Without a flow the metadata keeps its defaults; with a flow but no source, only the EXIF data
  // is left out.
  if (const IAppController* app = Links().flow) {
    if (const std::shared_ptr<const PhotoSource> source = app->GetInitialSource())
      metadata.sourceExif = source->exif;
    metadata.keepLocation = app->KeepLocation();
  }
  return metadata;
}

bool StudioPublish::PublishOnInstagram(std::function<void(bool shared)> done) {
  IShareService* share = Links().services.share;
  auto answer = [this, done](bool shared) {
    if (!shared) ShowMessage(tr("The picture could not be shared. Please try again."), nullptr);
    if (done) done(shared);
  };
  if (!share) return false;
  // The picture as the album got it: at its full size, with the metadata the save kept.
  if (!lastSave_.path.isEmpty() && lastSave_.logoShown == IsLogoShown() && QFileInfo::exists(lastSave_.path)) {
    answer(share->ShareFile(lastSave_.path));
    return true;
  }
  // Not saved as it is now: rendered at the save's size on a worker, as a save renders it.
  if (!realTexture || IsSaving()) {
    answer(false);
    return false;
  }
  PublishRecipe recipe = recipe_;
  recipe.edit.logo.shown = IsLogoShown();
  auto rendered = std::make_shared<ImagePtr>();
  saveTask_->Run(
      [recipe = std::move(recipe), rendered, images = Links().services.images]() -> QString {
        PublishRender render = RenderForSave(recipe, images);
        *rendered = std::move(render.image);
        return render.error;
      },
      [rendered, answer, share](const QString& error) {
        if (!*rendered) qCWarning(lcStudio).noquote() << "StudioPublish: the share could not be rendered:" << error;
        answer(*rendered && share && share->ShareImage(**rendered));
        rendered->reset();
      });
  return true;
}

}  // namespace halvane
