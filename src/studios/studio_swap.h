#pragma once

#include <array>

#include "core/filter.h"
#include "studios/photo_studio.h"

namespace halvane {

// The swap mode's engine: the photo in colour below, the swap layer above showing every matched
// colour replaced by its filter's destination, and the rest grey (black-and-white mode) or in its
// own colours. All colour work is the swap layer's shader; "Next" publishes what it renders.
class StudioSwap : public PhotoStudio {
  Q_OBJECT
 public:
  explicit StudioSwap(const StudioLinks& links, QObject* parent = nullptr);
  ~StudioSwap() override;

  void StartPhoto();

  void SetBlackAndWhiteMode(bool newMode);
  void SwapBlackAndWhiteMode() { SetBlackAndWhiteMode(!BlackAndWhiteMode); }
  bool IsBlackAndWhiteMode() const { return BlackAndWhiteMode; }
  // The rendered picture, exactly as the screen shows it; the caller owns it.
  // The picture the next step shows and saves: with Clean edges, by the cleaned mask even when the
  // user went on before it arrived, since the save is made by it.
  ImagePtr GetFinalTexture() {
    if (!realTexture) return nullptr;
    EndComparing();
    FinishCleanMask();
    return RenderAndReadBack();
  }
  // The same picture handed to the next step on the GPU, without a CPU copy (see RenderAndHandOver).
  // A bake's pixels go with it, before the next step makes its own target: the step is closing,
  // and Back starts again from the photo.
  ImagePtr HandOverFinalPicture() {
    if (!realTexture) return nullptr;
    EndComparing();
    FinishCleanMask();
    ImagePtr picture = RenderAndHandOver();
    if (picture && workingImage && workingImage != initialPhoto) workingImage->DropPixels();
    return picture;
  }
  void PrepareColorsAsync(const FilterList& keptColors) override;

  const MaterialPtr& SwapMaterial() const { return swapMaterial_; }

 signals:
  // The black-and-white mode changed; the screen's button shows it.
  void blackAndWhiteModeChanged();

 protected:
  BakeFn Baker() const override;
  // The shader recolours by one filter a pixel: it must be one whose region holds the pixel.
  bool WantsMaskOwners() const override { return true; }
  MaskFn Masker() const override;
  void MaskShown(const MatchMask& mask) override;

 private:
  MaterialPtr swapMaterial_;
  ImagePtr paintImage_;  // the local paint colour of the shown mask (PaintGrid), one pixel a cell
  bool BlackAndWhiteMode = true;
  ShaderFilters packed_;  // what the material holds
};

}  // namespace halvane
