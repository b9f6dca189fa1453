#include "studios/studio.h"

#include "core/mask_cleanup.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {
MaterialPtr GreyLayerMaterial() {
  return std::make_shared<Material>(QStringLiteral(":/shaders/splash_grey.frag"), Material::Blend::Alpha);
}
}  // namespace

Studio::Studio(QObject* parent) : PhotoStudio(GreyLayerMaterial(), parent) {
  greyMaterial_ = Canvas().Layer(kGreyLayer).material;
  instance = this;
}

Studio::~Studio() {
  if (instance == this) instance = nullptr;
}

void Studio::StartPhoto() {
  if (StartOnHeldPhoto()) SetActive(true);
}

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
  MaskFiltersChanged();
}

void Studio::ApplyColorsOnTexture() {
  if (!blackTexture) return;
  // Runs on the main thread, within the frame the flow gives it (the loading overlay is up).
  if (CleanEdges()) {
    // The mask the preview shows (made now if the worker has not delivered it); none at all
    // without filters.
    std::shared_ptr<const MatchMask> mask = _lastRemoveColors.empty() ? nullptr : FinishCleanMask();
    if (!mask) {
      auto none = std::make_shared<MatchMask>();
      none->weight.assign(blackTexture->Pixels32().size(), 0);
      mask = std::move(none);
    }
    SplashBakeByMask(blackTexture->WritePixels32(), *mask);
  } else {
    SplashBake(_lastRemoveColors).Run(blackTexture->WritePixels32(), blackTexture->Width(), blackTexture->Height());
  }
  blackTexture->Apply();
}

}  // namespace halvane
