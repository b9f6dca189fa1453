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

void StudioSplash::PrepareColorsAsync(const FilterList& keptColors) {
  _lastKeptColors = keptColors;
  PackForShader(keptColors, packed_);
  const ShaderFilters& packed = packed_;
  greyMaterial_->SetColorArray(splash::kColorFilters, packed.colors);
  greyMaterial_->SetFloatArray(splash::kColorSpreads, packed.spreads);
  greyMaterial_->SetInt(splash::kColorFilterCount, packed.count);
  MaskFiltersChanged();
}

PhotoStudio::BakeFn StudioSplash::Baker() const {
  // A plain function of its inputs, for the worker: with Clean edges, or a filter only here, the
  // bake is by the mask the preview shows (the clean-up gives one answer for the same pixels).
  if (CleanEdges())
    return [](std::span<Color32> pixels, int w, int h, std::span<const Filter> filters, const MatchMask* cleaned) {
      if (cleaned && cleaned->width == w && cleaned->height == h) SplashBakeByMask(pixels, *cleaned);
      else if (AnyOnlyHere(filters)) SplashBakeByMask(pixels, ScopedMatchMask(pixels, w, h, filters, true));
      else SplashBakeByMask(pixels, CleanMatchMask(pixels, w, h, filters));
    };
  return [](std::span<Color32> pixels, int w, int h, std::span<const Filter> filters, const MatchMask* cleaned) {
    if (!AnyOnlyHere(filters)) SplashBake(filters).Run(pixels, w, h);
    else if (cleaned && cleaned->width == w && cleaned->height == h) SplashBakeByMask(pixels, *cleaned);
    else SplashBakeByMask(pixels, ScopedMatchMask(pixels, w, h, filters, false));
  };
}

}  // namespace halvane
