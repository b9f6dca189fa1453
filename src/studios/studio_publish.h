#pragma once

#include <functional>

#include "core/image.h"
#include "core/recipe.h"
#include "core/recipe_render.h"
#include "platform/background_task.h"
#include "platform/gallery_service.h"
#include "render/material.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_object.h"

namespace halvane {

class EditMode;

// What a save renders, taken from the studios when the publish step opens, so the render can run
// on a worker while the studios change: the photo to decode again (or, with no source, a copy of the
// held one), the edit as one value, and the pictures it names.
struct PublishRecipe {
  std::shared_ptr<const PhotoSource> source;  // null: the built-in picture, rendered at its own size
  ImagePtr heldPhoto;                         // the photo as held, a private copy; used without a source
  Recipe edit;                                // the mode's edit, the logo and the save size
  std::shared_ptr<const Image> framePicture;  // frame: the named frame's picture; none: all colour
  bool frameRepeat = false;
  std::shared_ptr<const Image> logo;          // drawn when edit.logo.shown
};

// A rendered save: the picture, or none and a plain reason.
struct PublishRender {
  ImagePtr image;
  QString error;
};

// The outcome of a save: a render that failed (nothing was saved), or the gallery's answer.
struct PublishSaveResult {
  QString renderError;  // non-empty: the picture could not be made, and no file was written
  GallerySaveResult saved;
  bool Ok() const { return renderError.isEmpty() && saved.Ok(); }
};

// The publish engine: the mode's finished picture with the logo over it (or not), rendered at the
// picture's pixel size, saved into the gallery album "Halvane" as a JPEG or handed to the share sheet.
class StudioPublish : public StudioObject {
  Q_OBJECT
 public:
  static constexpr float kCanvasWidth = 1000.f;
  // The logo: a quarter of the picture's width, in its bottom-right corner.
  static constexpr float kLogoWidth = kLogoRelWidth;
  static constexpr float kLogoMargin = kLogoRelMargin;
  static constexpr const char* kAlbum = "Halvane";

  explicit StudioPublish(const StudioLinks& links, QObject* parent = nullptr);
  ~StudioPublish() override;

  void Init() { End(); }
  void StartPhoto();
  void StartFromBack() { SetActive(true); }
  // Closed, it lets go of its picture: the step always opens on a new one.
  void End() {
    SetActive(false);
    finalPicture_.reset();
    Canvas().SetImage(kPictureLayer, nullptr);
  }
  // Null when the mode's studio gave no picture.
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  void ShowLogo() { Canvas().SetActive(kLogoLayer, true); }
  void HideLogo() { Canvas().SetActive(kLogoLayer, false); }
  bool IsLogoShown() const { return Canvas().Layer(kLogoLayer).active; }
  ImagePtr GetFinalTexture() { return realTexture ? RenderAndReadBack() : nullptr; }
  // True when the picture was handed to the gallery; `done` then hears, on the main thread, whether
  // it was written. False, with a message up, when the write permission is missing or the step has
  // no picture (nothing is saved then).
  // The picture is rendered at the photo's own size (or at most the "Save at 1920 pixels" size) by the
  // CPU references on a worker, then encoded and written there too.
  bool SaveOnDevice(std::function<void(const PublishSaveResult&)> done = {});
  // True while a save's render or write runs.
  bool IsSaving() const;
  // The recipe of the picture the step shows, as the next save renders it.
  const PublishRecipe& Recipe() const { return recipe_; }
  // The save's picture for a recipe, on the calling thread: decoded again at full size (or
  // edit.maxSide) and drawn in place by RenderRecipeInPlace, the logo over it when shown.
  static PublishRender RenderForSave(const PublishRecipe& recipe, IImageLoader* images);
  // Opens the share sheet with the picture at its full size: the album's file when the picture was
  // saved as it is now, else rendered as a save renders it, on a worker. `done` hears on the main
  // thread whether it was handed on (a message says when not). False when nothing was started.
  bool PublishOnInstagram(std::function<void(bool shared)> done = {});
  // Where the last save of this picture landed, and whether it had the logo; empty before one.
  const QString& LastSavedPath() const { return lastSave_.path; }

  // The name the next save uses, before its extension: photo name ("Halvane" for a photo with no
  // name of its own), "_", local time.
  QString SaveBaseName() const;
  // `name` (the album's name when empty) and the local time, as a save names its file.
  static QString DatedSaveName(QString name, IAppServices* app);
  // What a save keeps of the photo brought in: its EXIF, and its location when "Keep location" is on.
  SaveMetadata SaveMetadataForPhoto() const;

 private:
  static constexpr int kPictureLayer = 0;  // finalImage
  static constexpr int kLogoLayer = 1;     // logoImageObject
  // Decodes the logo the first time a picture comes, and lays it on its layer.
  void LoadLogoOnce();
  void PlaceLogo();
  // Takes the recipe from the mode's unit and the flow.
  void TakeRecipe(const EditMode* mode);
  // The unit of the mode the flow is in; null with no table or no such mode.
  EditMode* CurrentMode() const;

  MaterialPtr pictureMaterial_;
  MaterialPtr logoMaterial_;
  ImagePtr logo_;
  bool logoLoaded_ = false;
  ImagePtr finalPicture_;
  RenderTargetPtr realTexture;
  PublishRecipe recipe_;
  std::unique_ptr<BackgroundTask> saveTask_;
  struct SavedFile {
    QString path;
    bool logoShown = false;
  };
  SavedFile lastSave_;
};

}  // namespace halvane
