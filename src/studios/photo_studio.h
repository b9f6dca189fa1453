#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/color_pack.h"
#include "core/image.h"
#include "platform/background_task.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// What the splash and swap studios share: the source photo in colour below, a working copy of it
// above drawn by the studio's own material, both filling a canvas as wide as kCanvasWidth, rendered
// into a target of the photo's pixel size; and the filter list of the last PrepareColorsAsync.
class PhotoStudio : public StudioObject {
  Q_OBJECT
 public:
  // The canvas is this many units wide; its height follows the photo's aspect.
  static constexpr float kCanvasWidth = 1000.f;

  QString GetOriginalPhotoName() const { return originalTextureName; }
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  // The source photo itself, not a copy.
  ImagePtr GetOriginalTexture() const { return initialPhoto; }
  // A new, separate copy of the working image; the caller owns it.
  ImagePtr GetBlackTextureCopy() const { return blackTexture ? blackTexture->Copy() : nullptr; }
  // True shows only the colour photo; false shows the working layer again.
  void ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }
  // The source photo's colour at (x, y), row 0 at the bottom, clamped to the edges.
  Color GetColorAtPosition(int x, int y) const { return initialPhoto ? initialPhoto->GetPixel(x, y) : Color{}; }
  // At start-up: no filters, closed.
  void Init() {
    _lastRemoveColors = {};
    End();
  }
  // Back from the next step: the bake undone, the studio open again.
  void StartFromBack() {
    ResetColorsOnBack();
    SetActive(true);
  }
  // Closing drops a bake still running.
  void End() {
    bake_.Cancel();
    SetActive(false);
  }
  // Keeps the list and sends its filters to the working layer's shader; no pass over the pixels.
  virtual void PrepareColorsAsync(const ColorPackList& removeColors) = 0;
  // The bake of the filters of the last PrepareColorsAsync into the working image.
  void ApplyColorsOnTexture();
  // The same bake on a worker, so the screen keeps its frames: it works on a copy of the working
  // image, which replaces the working image's pixels when it lands on the main thread. A newer bake
  // or End() drops one still running, so a superseded bake never lands.
  void ApplyColorsOnTextureAsync();
  // True from ApplyColorsOnTextureAsync until its bake landed or was dropped.
  bool IsBaking() const { return bake_.Busy(); }

  const ImagePtr& WorkingImage() const { return blackTexture; }
  const ColorPackList& LastRemoveColors() const { return _lastRemoveColors; }

 private:
  // The filters leave the list (the shader keeps them) and the bake runs again without them.
  void ResetColorsOnBack() {
    _lastRemoveColors.clear();
    ApplyColorsOnTexture();
  }

 protected:
  static constexpr int kColourLayer = 0;  // originalImage
  static constexpr int kGreyLayer = 1;    // blackImage

  // The mode's bake of `filters` over w x h pixels: a free function, since it runs on a worker
  // that may outlive the studio.
  using BakeFn = void (*)(std::span<Color32> pixels, int w, int h, const ColorPackList& filters);
  virtual BakeFn Baker() const = 0;

  // `material` draws the working layer.
  PhotoStudio(MaterialPtr material, QObject* parent);
  // Sets up the photo the flow holds (or the built-in picture) with a fresh working copy and a new
  // target; false, with a log line, when there is no photo.
  bool StartOnHeldPhoto();

  ImagePtr initialPhoto;
  ImagePtr blackTexture;  // the working image
  RenderTargetPtr realTexture;
  QString originalTextureName = QStringLiteral("Halvane");
  ColorPackList _lastRemoveColors;

 private:
  BackgroundTask bake_;
  // The worker's copy of the working image, kept for the next bake of the same size.
  std::shared_ptr<std::vector<Color32>> bakeBuffer_;
};

}  // namespace halvane
