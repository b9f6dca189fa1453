#pragma once

#include <array>

#include "core/color_pack.h"
#include "core/image.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// The engine of the splash step: the photo in colour below, a grey layer above that shows the
// working image grey except where a colour filter matches. While the user edits, the filters only
// feed the grey layer's shader; "Next" bakes them once into the working image's alpha.
class Studio : public StudioObject {
  Q_OBJECT
 public:
  static inline Studio* instance = nullptr;

  // The canvas is this many units wide; its height follows the photo's aspect.
  static constexpr float kCanvasWidth = 1000.f;

  explicit Studio(QObject* parent = nullptr);
  ~Studio() override;

  void Init();
  void StartPhoto();
  void StartFromBack();
  void End();

  QString GetOriginalPhotoName() const { return originalTextureName; }
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  // The source photo itself, not a copy.
  ImagePtr GetOriginalTexture() const { return initialPhoto; }
  // A new, separate copy of the working image; the caller owns it.
  ImagePtr GetBlackTextureCopy() const;
  // True shows only the colour photo; false shows the grey layer again.
  void ShowOriginal(bool newVal);
  // Keeps the list and sends its filters to the grey layer's shader. No pass over the pixels.
  void PrepareColorsAsync(const ColorPackList& removeColors);
  // The bake: the filters of the last PrepareColorsAsync into the working image's alpha.
  void ApplyColorsOnTexture();
  // The source photo's colour at (x, y), row 0 at the bottom, clamped to the edges.
  Color GetColorAtPosition(int x, int y) const;

  // For the screens and tests.
  const ImagePtr& WorkingImage() const { return blackTexture; }
  const MaterialPtr& GreyMaterial() const { return greyMaterial_; }
  const ColorPackList& LastRemoveColors() const { return _lastRemoveColors; }

 private:
  void ResetColorsOnBack();

  static constexpr int kColourLayer = 0;  // originalImage
  static constexpr int kGreyLayer = 1;    // blackImage

  MaterialPtr colourMaterial_;
  MaterialPtr greyMaterial_;
  ImagePtr initialPhoto;
  ImagePtr blackTexture;  // the working image
  RenderTargetPtr realTexture;
  QString originalTextureName = QStringLiteral("Halvane");
  std::array<Color, MAX_COLORS> colorFilters_ForShader{};
  std::array<float, MAX_COLORS> colorSpreads_ForShader{};
  ColorPackList _lastRemoveColors;
};

}  // namespace halvane
