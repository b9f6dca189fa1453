// The swap at the largest photo brought in (1920 x 1920) with the most filters (25): the swap layer
// rendered on the GPU and read back, against a pass-through render and read-back of the same size;
// and its CPU reference on all cores (as the CLI runs it), against the splash bake of the same photo
// and filters on one thread.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/color_pack.h"
#include "core/hsv.h"
#include "core/splash_bake.h"
#include "core/swap_reference.h"
#include "platform/qimage_convert.h"
#include "render/material.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

using namespace halvane;

namespace {

constexpr int kSide = MAX_IMAGE_SIZE;


// Colours picked from the photo on a 5 x 5 grid, as a user picks them, each sent to its own hue.
struct Fixture {
  Fixture() : photo(bench::CoffeeImage(kSide, kSide)) {
    if (!photo) return;
    const std::vector<Color> picks = bench::GridPicks(*photo);
    for (int i = 0; i < MAX_COLORS; ++i) {
      const Color picked = picks[std::size_t(i)];
      filters.push_back(Filter(picked, InitialSpread,
                                                    HsvToRgb(float(i) / MAX_COLORS, 0.8f, 0.9f)));
      colours[i] = filters.back().color;
      destinations[i] = filters.back().destination;
      spreads[i] = filters.back().spread;
    }
    for (const Color32 p : photo->Pixels32()) matched += FirstMatch(RgbToHsv(Color::From32(p)), filters) >= 0;
  }
  SwapInputs Inputs() const { return {FiltersFromShader(colours, spreads, destinations, MAX_COLORS), true}; }

  ImagePtr photo;
  FilterList filters;
  std::array<Color, MAX_COLORS> colours{}, destinations{};
  std::array<float, MAX_COLORS> spreads{};
  std::size_t matched = 0;
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

bool HavePhoto(benchmark::State& state) {
  if (Photo().photo) return true;
  state.SkipWithError("coffee.png not found");
  return false;
}


// Baseline: the same size through the plainest shader.
void BM_SwapPassThroughReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/passthrough.frag", Photo().photo);
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_SwapPassThroughReadBack)->Apply(bench::Measured);

void BM_SwapRenderReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/swap.frag", Photo().photo);
  const Fixture& f = Photo();
  scene.material->SetColorArray(swap::kColorFilters, f.colours);
  scene.material->SetColorArray(swap::kColorDestinations, f.destinations);
  scene.material->SetFloatArray(swap::kColorSpreads, f.spreads);
  scene.material->SetInt(swap::kColorFilterCount, MAX_COLORS);
  scene.material->SetInt(swap::kBlackAndWhiteMode, 1);
  const SwapDerived derived = SwapDerivedProperties(f.Inputs());
  scene.material->SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  scene.material->SetColorArray(swap::kSwapFromLab, derived.fromLab);
  scene.material->SetColorArray(swap::kSwapToLab, derived.toLab);
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_SwapRenderReadBack)->Apply(bench::Measured);

// The same with the soft match and the cleaned mask and paint grid, as the studio shows it with
// clean edges.
void BM_SwapSoftRenderReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/swap.frag", Photo().photo);
  const Fixture& f = Photo();
  scene.material->SetColorArray(swap::kColorFilters, f.colours);
  scene.material->SetColorArray(swap::kColorDestinations, f.destinations);
  scene.material->SetFloatArray(swap::kColorSpreads, f.spreads);
  scene.material->SetInt(swap::kColorFilterCount, MAX_COLORS);
  scene.material->SetInt(swap::kBlackAndWhiteMode, 1);
  const SwapDerived derived = SwapDerivedProperties(f.Inputs());
  scene.material->SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  scene.material->SetColorArray(swap::kSwapFromLab, derived.fromLab);
  scene.material->SetColorArray(swap::kSwapToLab, derived.toLab);
  scene.material->SetColorArray(swap::kSwapMatch, derived.match);
  scene.material->SetColorArray(swap::kSwapWindows, derived.windows);
  const Image& photo = *f.photo;
  const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), f.filters);
  const PaintGrid grid = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
  auto maskImage = std::make_shared<Image>(photo.Width(), photo.Height());
  auto px = maskImage->WritePixels32();
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = {mask.weight[i], mask.weight[i], mask.weight[i], 255};
  maskImage->Apply();
  auto paint = std::make_shared<Image>(grid.cols, grid.rows);
  std::copy(grid.cells.begin(), grid.cells.end(), paint->WritePixels32().begin());
  paint->Apply();
  scene.material->SetInt(swap::kSoftMatch, 1);
  scene.material->SetTexture(swap::kMaskTex, maskImage);
  scene.material->SetTextureNearest(swap::kMaskTex, true);
  scene.material->SetInt(swap::kMaskReady, 1);
  scene.material->SetTexture(swap::kPaintTex, paint);
  scene.material->SetTextureNearest(swap::kPaintTex, true);
  scene.material->SetFloat(swap::kPaintCell, float(grid.cell));
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_SwapSoftRenderReadBack)->Apply(bench::Measured);

// Baseline: the splash bake, one thread, the same filters.
void BM_SwapSplashBake(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  std::vector<Color32> pixels = Photo().photo->Pixels32();
  for (auto _ : state) {
    SplashBake(Photo().filters).Run(pixels, kSide, kSide, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SwapSplashBake)->Apply(bench::Measured);

void BM_SwapReference(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const SwapInputs inputs = Photo().Inputs();
  for (auto _ : state) benchmark::DoNotOptimize(SwapReference(*Photo().photo, inputs));
}
BENCHMARK(BM_SwapReference)->Apply(bench::Measured);

// The swap as the save and the CLI draw it by default: the swap's own match cleaned, the paint
// grid, then the soft texels, on all cores.
void BM_SwapLookReference(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const SwapInputs inputs = Photo().Inputs();
  const Image& photo = *Photo().photo;
  for (auto _ : state) {
    const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), inputs.filters);
    const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
    benchmark::DoNotOptimize(SwapMaskedReference(photo, inputs, mask.weight, 0, &paint));
  }
}
BENCHMARK(BM_SwapLookReference)->Apply(bench::Measured);

void Notes(const bench::Times&) {
  const Fixture& f = Photo();
  std::printf("  filters: %d picked from the photo, spread %.2f; %zu of %zu pixels matched\n", MAX_COLORS,
              InitialSpread, f.matched, f.photo ? f.photo->Pixels32().size() : 0);
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection({"Swap, 1920 x 1920, 25 filters:",
                     {{bench::Median("BM_SwapRenderReadBack"), bench::Median("BM_SwapPassThroughReadBack"),
                       "pass-through render and read-back", false, 3.0},
                      {bench::Median("BM_SwapSoftRenderReadBack"), bench::Median("BM_SwapPassThroughReadBack"),
                       "pass-through render and read-back (the soft swap with its mask and paint)", false, 3.0},
                      {bench::Median("BM_SwapReference"), bench::Median("BM_SwapSplashBake"),
                       "splash bake, 1 thread", false, 2.0},
                      {bench::Median("BM_SwapLookReference"), bench::Median("BM_SwapSplashBake"),
                       "splash bake, 1 thread (the soft swap with its mask and paint)", false, 2.0}},
                     Notes});
  return true;
}();

}  // namespace
