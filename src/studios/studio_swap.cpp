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

void StudioSwap::PrepareColorsAsync(const ColorPackList& keptColors) {
  _lastKeptColors = keptColors;
  const std::size_t n = std::min(keptColors.size(), colorFilters_ForShader.size());
  for (std::size_t k = 0; k < n; ++k) {
    colorFilters_ForShader[k] = keptColors[k]->c;
    colorDestinations_ForShader[k] = keptColors[k]->dest;
    colorSpreads_ForShader[k] = keptColors[k]->spread;
  }
  swapMaterial_->SetColorArray(swap::kColorFilters, colorFilters_ForShader);
  swapMaterial_->SetColorArray(swap::kColorDestinations, colorDestinations_ForShader);
  swapMaterial_->SetFloatArray(swap::kColorSpreads, colorSpreads_ForShader);
  swapMaterial_->SetInt(swap::kColorFilterCount, static_cast<int>(n));
  const SwapDerived derived = SwapDerivedProperties(
      {colorFilters_ForShader, colorDestinations_ForShader, colorSpreads_ForShader, static_cast<int>(n), BlackAndWhiteMode});
  swapMaterial_->SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  swapMaterial_->SetColorArray(swap::kSwapFromLab, derived.fromLab);
  swapMaterial_->SetColorArray(swap::kSwapToLab, derived.toLab);
  MaskFiltersChanged();
}

PhotoStudio::BakeFn StudioSwap::Baker() const {
  return [](std::span<Color32> pixels, int, int, const ColorPackList& filters, const MatchMask*) {
    SwapBake(pixels, filters);
  };
}

}  // namespace halvane
