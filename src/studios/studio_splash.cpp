#include "studios/studio_splash.h"

#include "core/mask_cleanup.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"

namespace halvane {

namespace {
MaterialPtr GreyLayerMaterial() {
  return std::make_shared<Material>(QStringLiteral(":/shaders/splash_grey.frag"), Material::Blend::Alpha);
}
}  // namespace

StudioSplash::StudioSplash(const StudioLinks& links, QObject* parent) : PhotoStudio(links, GreyLayerMaterial(), parent) {
  greyMaterial_ = Canvas().Layer(kGreyLayer).material;
}

StudioSplash::~StudioSplash() = default;

void StudioSplash::StartPhoto() {
  if (StartOnHeldPhoto()) SetActive(true);
}

void StudioSplash::PrepareColorsAsync(const ColorPackList& keptColors) {
  _lastKeptColors = keptColors;
  const std::size_t n = std::min(keptColors.size(), colorFilters_ForShader.size());
  for (std::size_t k = 0; k < n; ++k) {
    colorFilters_ForShader[k] = keptColors[k]->c;
    colorSpreads_ForShader[k] = keptColors[k]->spread;
  }
  greyMaterial_->SetColorArray(splash::kColorFilters, colorFilters_ForShader);
  greyMaterial_->SetFloatArray(splash::kColorSpreads, colorSpreads_ForShader);
  greyMaterial_->SetInt(splash::kColorFilterCount, static_cast<int>(n));
  MaskFiltersChanged();
}

PhotoStudio::BakeFn StudioSplash::Baker() const {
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
