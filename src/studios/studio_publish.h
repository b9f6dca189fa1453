#pragma once

#include <functional>

#include "core/image.h"
#include "platform/gallery_service.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// The publish engine: the mode's finished picture with the logo over it (or not), rendered at the
// picture's pixel size, saved into the gallery album "Halvane" as a JPEG or handed to the share sheet.
class StudioPublish : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioPublish* instance = nullptr;
  static constexpr float kCanvasWidth = 1000.f;
  // The logo: a quarter of the picture's width, in its bottom-right corner.
  static constexpr float kLogoWidth = 0.25f;
  static constexpr float kLogoMargin = 0.03f;
  static constexpr const char* kAlbum = "Halvane";

  explicit StudioPublish(QObject* parent = nullptr);
  ~StudioPublish() override;

  void Init() { End(); }
  void StartPhoto();
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
  // Null when the mode's studio gave no picture.
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  void ShowLogo() { Canvas().SetActive(kLogoLayer, true); }
  void HideLogo() { Canvas().SetActive(kLogoLayer, false); }
  bool IsLogoShown() const { return Canvas().Layer(kLogoLayer).active; }
  ImagePtr GetFinalTexture() { return realTexture ? RenderAndReadBack() : nullptr; }
  // True when the picture was handed to the gallery; `done` then hears, on the main thread, whether
  // it was written. False, with a message up, when the write permission is missing or the picture
  // could not be rendered (nothing is saved then).
  bool SaveOnDevice(std::function<void(const GallerySaveResult&)> done = {});
  void PublishOnInstagram();

  // The name the next save uses, before its extension: photo name ("Halvane" for a photo with no
  // name of its own), "_", local time.
  QString SaveBaseName() const;
  // What a save keeps of the photo brought in: its EXIF, and its location when "Keep location" is on.
  static SaveMetadata SaveMetadataForPhoto();

 private:
  static constexpr int kPictureLayer = 0;  // finalImage
  static constexpr int kLogoLayer = 1;     // logoImageObject
  void PlaceLogo();

  MaterialPtr pictureMaterial_;
  MaterialPtr logoMaterial_;
  ImagePtr logo_;
  ImagePtr finalPicture_;
  RenderTargetPtr realTexture;
};

}  // namespace halvane
