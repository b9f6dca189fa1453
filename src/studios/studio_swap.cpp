/*
 * Feeds the swap shader's uniforms and supplies the work done on the CPU beside it.
 * PrepareColorsAsync packs a filter list, derives further arrays from it, writes both to the
 * layer's material and then calls MaskFiltersChanged. Baker and Masker hand out the bake and mask
 * functions, and MaskShown turns a mask into a small paint texture for the same material.
 */
#include "studios/studio_swap.h"

#include <algorithm>

#include "core/swap_reference.h"

namespace halvane {

StudioSwap::StudioSwap(const StudioLinks& links, QObject* parent)
    : PhotoStudio(links, std::make_shared<Material>(QStringLiteral(":/shaders/swap.frag")), parent) {
  swapMaterial_ = Canvas().Layer(kGreyLayer).material;
  swapMaterial_->SetInt(swap::kBlackAndWhiteMode, 1);
}

StudioSwap::~StudioSwap() = default;

void StudioSwap::StartPhoto() {
  // When StartOnHeldPhoto fails, the mode and the active state both stay as they were.
  if (!StartOnHeldPhoto()) return;
  SetBlackAndWhiteMode(true);
  SetActive(true);
}

// The uniform is written on every call, but the signal goes out only when the value differs, so
// StartPhoto can set the mode again without a needless signal.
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
  swapMaterial_->SetInt(swap::kSwapFilterBound, SwapFilterBound(packed.count));
  swapMaterial_->SetFloatArray(swap::kFilterOnlyHere, packed.onlyHere);
  const SwapDerived derived = SwapDerivedProperties({keptColors, BlackAndWhiteMode});
  swapMaterial_->SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  swapMaterial_->SetColorArray(swap::kSwapFromLab, derived.fromLab);
  swapMaterial_->SetColorArray(swap::kSwapToLab, derived.toLab);
  swapMaterial_->SetColorArray(swap::kSwapMatch, derived.match);
  swapMaterial_->SetColorArray(swap::kSwapWindows, derived.windows);
  MaskFiltersChanged();
}

PhotoStudio::BakeFn StudioSwap::Baker() const {
  // Captures nothing, so the result depends on the arguments alone and not on what the studio
  // holds by the time it runs.
  return [](std::span<Color32> pixels, int, int, std::span<const Filter> filters, const MatchMask*) {
    SwapBake(pixels, filters);
  };
}

PhotoStudio::MaskFn StudioSwap::Masker() const { return SwapCleanMatchMask; }

void StudioSwap::MaskShown(const MatchMask& mask) {
  if (!initialPhoto) return;
  const PaintGrid grid = MakePaintGrid(initialPhoto->Pixels32(), initialPhoto->Width(), initialPhoto->Height(), mask.weight);
  if (grid.Empty()) {
    swapMaterial_->SetFloat(swap::kPaintCell, 0.f);
    return;
  }
  // A grid of the same size reuses the image, and another size gets a new one, so the copy below
  // has exactly cols * rows pixels to fill.
  if (!paintImage_ || paintImage_->Width() != grid.cols || paintImage_->Height() != grid.rows)
    paintImage_ = std::make_shared<Image>(grid.cols, grid.rows);
  auto px = paintImage_->WritePixels32();
  std::copy(grid.cells.begin(), grid.cells.end(), px.begin());
  paintImage_->Apply();
  swapMaterial_->SetTexture(swap::kPaintTex, paintImage_);
  swapMaterial_->SetTextureNearest(swap::kPaintTex, true);
  swapMaterial_->SetFloat(swap::kPaintCell, float(grid.cell));
}

}  // namespace halvane
