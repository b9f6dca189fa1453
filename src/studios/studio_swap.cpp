#include "studios/studio_swap.h"

#include "core/swap_reference.h"
#include "platform/log.h"

namespace halvane {

StudioSwap::StudioSwap(QObject* parent)
    : StudioObject(parent),
      colourMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag"))),
      swapMaterial_(std::make_shared<Material>(QStringLiteral(":/shaders/swap.frag"))) {
  instance = this;
  Canvas().SetSize(kCanvasWidth, kCanvasWidth);
  Canvas().AddLayer({Canvas().Bounds(), nullptr, colourMaterial_, true});
  Canvas().AddLayer({Canvas().Bounds(), nullptr, swapMaterial_, true});
  Camera().SetTarget(RenderTarget::Create(1, 1));
  swapMaterial_->SetInt(swap::kBlackAndWhiteMode, 1);
}

StudioSwap::~StudioSwap() {
  if (instance == this) instance = nullptr;
}

void StudioSwap::Init() {
  _lastRemoveColors = {};
  End();
}

void StudioSwap::StartPhoto() {
  const ImagePtr photo = HeldPhotoOrBuiltIn();
  if (!photo || photo->IsEmpty()) {
    qCWarning(lcStudio) << "StudioSwap: no photo to start from";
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
  SetBlackAndWhiteMode(true);
  SetActive(true);
}

void StudioSwap::StartFromBack() {
  ResetColorsOnBack();
  SetActive(true);
}

void StudioSwap::SetBlackAndWhiteMode(bool newMode) {
  BlackAndWhiteMode = newMode;
  swapMaterial_->SetInt(swap::kBlackAndWhiteMode, newMode ? 1 : 0);
}

ImagePtr StudioSwap::GetFinalTexture() {
  if (!realTexture || !Camera().Render(Canvas())) return nullptr;
  return realTexture->ReadBack();
}

void StudioSwap::PrepareColorsAsync(const ColorPackList& removeColors) {
  _lastRemoveColors = removeColors;
  const std::size_t n = std::min(removeColors.size(), colorFilters_ForShader.size());
  for (std::size_t k = 0; k < n; ++k) {
    colorFilters_ForShader[k] = removeColors[k]->c;
    colorDestinies_ForShader[k] = removeColors[k]->dest;
    colorSpreads_ForShader[k] = removeColors[k]->spread;
  }
  swapMaterial_->SetColorArray(swap::kColorFilters, colorFilters_ForShader);
  swapMaterial_->SetColorArray(swap::kColorDestinies, colorDestinies_ForShader);
  swapMaterial_->SetFloatArray(swap::kColorSpreads, colorSpreads_ForShader);
  swapMaterial_->SetInt(swap::kColorFilterCount, static_cast<int>(n));
}

void StudioSwap::ApplyColorsOnTexture() {
  if (!blackTexture) return;
  SwapBake(blackTexture->WritePixels32(), _lastRemoveColors);
  blackTexture->Apply();
}

void StudioSwap::ResetColorsOnBack() {
  _lastRemoveColors.clear();
  ApplyColorsOnTexture();
}

}  // namespace halvane
