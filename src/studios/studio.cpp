#include "studios/studio.h"

#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "platform/log.h"
#include "platform/services.h"

namespace halvane {

Studio::Studio(QObject* parent)
    : StudioObject(parent),
      colourMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"))),
      greyMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/splash_grey.frag"), Material::Blend::Alpha)) {
  instance = this;
  Canvas().SetSize(kCanvasWidth, kCanvasWidth);
  Canvas().AddLayer({Canvas().Bounds(), nullptr, colourMaterial_, true});
  Canvas().AddLayer({Canvas().Bounds(), nullptr, greyMaterial_, true});
  // The camera's first target: every photo's target is made with its settings.
  Camera().SetTarget(RenderTarget::Create(1, 1));
}

Studio::~Studio() {
  if (instance == this) instance = nullptr;
}

void Studio::Init() {
  _lastRemoveColors = {};
  End();
}

void Studio::StartPhoto() {
  const ImagePtr photo = HeldPhotoOrBuiltIn();
  if (!photo || photo->IsEmpty()) {
    qCWarning(lcStudio) << "Studio: no photo to start from";
    return;
  }
  initialPhoto = photo;
  originalTextureName = QString::fromStdString(photo->Name());
  blackTexture = std::make_shared<Image>(photo->Width(), photo->Height(), photo->Name());
  blackTexture->SetPixels32(photo->Pixels32());
  blackTexture->Apply();
  Canvas().SetImage(kColourLayer, initialPhoto);
  Canvas().SetImage(kGreyLayer, blackTexture);
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kGreyLayer});
  SetActive(true);
}

void Studio::StartFromBack() {
  ResetColorsOnBack();
  SetActive(true);
}

void Studio::End() { SetActive(false); }

ImagePtr Studio::GetBlackTextureCopy() const { return blackTexture ? blackTexture->Copy() : nullptr; }

void Studio::ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }

void Studio::PrepareColorsAsync(const ColorPackList& removeColors) {
  _lastRemoveColors = removeColors;
  const std::size_t n = std::min(removeColors.size(), colorFilters_ForShader.size());
  for (std::size_t k = 0; k < n; ++k) {
    colorFilters_ForShader[k] = removeColors[k]->c;
    colorSpreads_ForShader[k] = removeColors[k]->spread;
  }
  greyMaterial_->SetColorArray(splash::kColorFilters, colorFilters_ForShader);
  greyMaterial_->SetFloatArray(splash::kColorSpreads, colorSpreads_ForShader);
  greyMaterial_->SetInt(splash::kColorFilterCount, static_cast<int>(n));
}

void Studio::ApplyColorsOnTexture() {
  if (!blackTexture) return;
  // Runs on the main thread, within the frame the flow gives it (the loading overlay is up).
  SplashBake(_lastRemoveColors).Run(blackTexture->WritePixels32(), blackTexture->Width(), blackTexture->Height());
  blackTexture->Apply();
}

void Studio::ResetColorsOnBack() {
  _lastRemoveColors.clear();
  ApplyColorsOnTexture();
}

Color Studio::GetColorAtPosition(int x, int y) const {
  return initialPhoto ? initialPhoto->GetPixel(x, y) : Color{};
}

}  // namespace halvane
