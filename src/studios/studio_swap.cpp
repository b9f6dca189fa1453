#include "studios/studio_swap.h"

#include "core/swap_reference.h"

namespace halvane {

StudioSwap::StudioSwap(const StudioLinks& links, QObject* parent)
    : PhotoStudio(links, std::make_shared<Material>(QStringLiteral(":/shaders/swap.frag")), parent) {
  swapMaterial_ = Canvas().Layer(kGreyLayer).material;
  swapMaterial_->SetInt(swap::kBlackAndWhiteMode, 1);
}

StudioSwap::~StudioSwap() = default;

void StudioSwap::StartPhoto() {
  if (!StartOnHeldPhoto()) return;
  SetBlackAndWhiteMode(true);
  SetActive(true);
}

void StudioSwap::SetBlackAndWhiteMode(bool newMode) {
  const bool changed = BlackAndWhiteMode != newMode;
  BlackAndWhiteMode = newMode;
  swapMaterial_->SetInt(swap::kBlackAndWhiteMode, newMode ? 1 : 0);
  if (changed) emit blackAndWhiteModeChanged();
}

void StudioSwap::PrepareColorsAsync(const FilterList& keptColors) {
  _lastKeptColors = keptColors;
  PackForShader(keptColors, packed_);
  const ShaderFilters& packed = packed_;
  swapMaterial_->SetColorArray(swap::kColorFilters, packed.colors);
  swapMaterial_->SetColorArray(swap::kColorDestinations, packed.destinations);
  swapMaterial_->SetFloatArray(swap::kColorSpreads, packed.spreads);
  swapMaterial_->SetInt(swap::kColorFilterCount, packed.count);
  swapMaterial_->SetFloatArray(swap::kFilterOnlyHere, packed.onlyHere);
  const SwapDerived derived = SwapDerivedProperties({keptColors, BlackAndWhiteMode});
  swapMaterial_->SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  swapMaterial_->SetColorArray(swap::kSwapFromLab, derived.fromLab);
  swapMaterial_->SetColorArray(swap::kSwapToLab, derived.toLab);
  MaskFiltersChanged();
}

PhotoStudio::BakeFn StudioSwap::Baker() const {
  return [](std::span<Color32> pixels, int, int, std::span<const Filter> filters, const MatchMask*) {
    SwapBake(pixels, filters);
  };
}

}  // namespace halvane
