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

Studio::Studio(const StudioLinks& links, QObject* parent) : PhotoStudio(links, GreyLayerMaterial(), parent) {
  greyMaterial_ = Canvas().Layer(kGreyLayer).material;
}

Studio::~Studio() = default;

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

PhotoStudio::BakeFn Studio::Baker() const {
  // A plain function of its inputs, for the worker: with Clean edges the bake is by the cleaned
  // mask, the same one the preview shows (the clean-up gives one answer for the same pixels).
  if (CleanEdges())
    return [](std::span<Color32> pixels, int w, int h, const ColorPackList& filters, const MatchMask* cleaned) {
      if (cleaned && cleaned->width == w && cleaned->height == h) SplashBakeByMask(pixels, *cleaned);
      else SplashBakeByMask(pixels, CleanMatchMask(pixels, w, h, filters));
    };
  return [](std::span<Color32> pixels, int w, int h, const ColorPackList& filters, const MatchMask*) {
    SplashBake(filters).Run(pixels, w, h);
  };
}

}  // namespace halvane
