#pragma once

#include <array>

#include "core/color_pack.h"
#include "core/image.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// The swap mode's engine: the photo in colour below, the swap layer above showing every matched
// colour replaced by its filter's destination, and the rest grey (black-and-white mode) or in its
// own colours. All colour work is the swap layer's shader; "Next" publishes what it renders.
class StudioSwap : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioSwap* instance = nullptr;
  static constexpr float kCanvasWidth = 1000.f;

  explicit StudioSwap(QObject* parent = nullptr);
  ~StudioSwap() override;

  void Init();
  void StartPhoto();
  void StartFromBack();
  void End() { SetActive(false); }

  QString GetOriginalPhotoName() const { return originalTextureName; }
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  ImagePtr GetOriginalTexture() const { return initialPhoto; }
  ImagePtr GetBlackTextureCopy() const { return blackTexture ? blackTexture->Copy() : nullptr; }
  void ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }
  void SetBlackAndWhiteMode(bool newMode);
  void SwapBlackAndWhiteMode() { SetBlackAndWhiteMode(!BlackAndWhiteMode); }
  bool IsBlackAndWhiteMode() const { return BlackAndWhiteMode; }
  // The rendered picture, exactly as the screen shows it; the caller owns it.
  ImagePtr GetFinalTexture();
  void PrepareColorsAsync(const ColorPackList& removeColors);
  void ApplyColorsOnTexture();
  Color GetColorAtPosition(int x, int y) const { return initialPhoto ? initialPhoto->GetPixel(x, y) : Color{}; }

  const ImagePtr& WorkingImage() const { return blackTexture; }
  const MaterialPtr& SwapMaterial() const { return swapMaterial_; }
  const ColorPackList& LastRemoveColors() const { return _lastRemoveColors; }

 private:
  void ResetColorsOnBack();

  static constexpr int kColourLayer = 0;
  static constexpr int kGreyLayer = 1;

  MaterialPtr colourMaterial_;
  MaterialPtr swapMaterial_;
  ImagePtr initialPhoto;
  ImagePtr blackTexture;
  RenderTargetPtr realTexture;
  QString originalTextureName = QStringLiteral("Halvane");
  bool BlackAndWhiteMode = true;
  std::array<Color, MAX_COLORS> colorFilters_ForShader{};
  std::array<Color, MAX_COLORS> colorDestinies_ForShader{};
  std::array<float, MAX_COLORS> colorSpreads_ForShader{};
  ColorPackList _lastRemoveColors;
};

}  // namespace halvane
