// The swap at the largest photo brought in (1920 x 1920) with the most filters (25): the swap layer
// rendered on the GPU and read back, against a pass-through render and read-back of the same size;
// and its CPU reference on all cores (as the CLI runs it), against the splash bake of the same photo
// and filters on one thread.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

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


// The worst case: 25 colours picked from the photo on a 5 x 5 grid, as a user picks them, each sent
// to its own hue (they overlap and cover nearly every pixel). A typical edit: the cup's red alone
// (1), or with two more picks from the grid (3).
struct Fixture {
  explicit Fixture(int count) : photo(bench::CoffeeImage(kSide, kSide)) {
    if (!photo) return;
    std::vector<Color> picks = bench::GridPicks(*photo);
    if (count < MAX_COLORS) picks = {Color::From32({141, 24, 8, 255}), picks[6], picks[18]};
    for (int i = 0; i < count; ++i) {
      const Color picked = picks[std::size_t(i)];
      filters.push_back(Filter(picked, InitialSpread, HsvToRgb(float(i) / MAX_COLORS + 0.6f, 0.8f, 0.9f)));
      colours[i] = filters.back().color;
      destinations[i] = filters.back().destination;
      spreads[i] = filters.back().spread;
    }
    this->count = count;
    for (const Color32 p : photo->Pixels32()) matched += FirstMatch(RgbToHsv(Color::From32(p)), filters) >= 0;
  }
  SwapInputs Inputs() const { return {FiltersFromShader(colours, spreads, destinations, count), true}; }

  ImagePtr photo;
  FilterList filters;
  std::array<Color, MAX_COLORS> colours{}, destinations{};
  std::array<float, MAX_COLORS> spreads{};
  int count = 0;
  std::size_t matched = 0;
};

const Fixture& Photo(int count = MAX_COLORS) {
  static const Fixture worst(MAX_COLORS), one(1), three(3);
  return count == 1 ? one : count == 3 ? three : worst;
}

bool HavePhoto(benchmark::State& state) {
  if (Photo().photo) return true;
  state.SkipWithError("coffee.png not found");
  return false;
}

// The filter counts measured: the worst case and two typical edits.
void Counts(benchmark::internal::Benchmark* b) {
  bench::Measured(b);
  b->Arg(MAX_COLORS)->Arg(3)->Arg(1);
}

// Baseline: the same size through the plainest shader.
// The fixture's filters on the swap layer's material, in black and white, as the studio sets them.
SwapDerived SetSwapFilters(Material& m, const Fixture& f) {
  m.SetColorArray(swap::kColorFilters, f.colours);
  m.SetColorArray(swap::kColorDestinations, f.destinations);
  m.SetFloatArray(swap::kColorSpreads, f.spreads);
  m.SetInt(swap::kColorFilterCount, f.count);
  m.SetInt(swap::kSwapFilterBound, SwapFilterBound(f.count));
  m.SetInt(swap::kBlackAndWhiteMode, 1);
  const SwapDerived derived = SwapDerivedProperties(f.Inputs());
  m.SetColorArray(swap::kColorFiltersHsv, derived.filtersHsv);
  m.SetColorArray(swap::kSwapFromLab, derived.fromLab);
  m.SetColorArray(swap::kSwapToLab, derived.toLab);
  return derived;
}

void BM_SwapPassThroughReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/passthrough.frag", Photo().photo);
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_SwapPassThroughReadBack)->Apply(bench::Measured);

void BM_SwapRenderReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const Fixture& f = Photo(int(state.range(0)));
  bench::LayerScene scene(":/shaders/swap.frag", f.photo);
  SetSwapFilters(*scene.material, f);
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_SwapRenderReadBack)->Apply(Counts);

// The same with the soft match and the cleaned mask and paint grid, as the studio shows it with
// clean edges.
void BM_SwapSoftRenderReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const Fixture& f = Photo(int(state.range(0)));
  bench::LayerScene scene(":/shaders/swap.frag", f.photo);
  const SwapDerived derived = SetSwapFilters(*scene.material, f);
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
BENCHMARK(BM_SwapSoftRenderReadBack)->Apply(Counts);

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
  const Fixture& f = Photo(int(state.range(0)));
  const SwapInputs inputs = f.Inputs();
  for (auto _ : state) benchmark::DoNotOptimize(SwapReference(*f.photo, inputs));
}
BENCHMARK(BM_SwapReference)->Apply(Counts);

// The swap as the save and the CLI draw it by default: the swap's own match cleaned, the paint
// grid, then the soft texels, on all cores.
void BM_SwapLookReference(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const Fixture& f = Photo(int(state.range(0)));
  const SwapInputs inputs = f.Inputs();
  const Image& photo = *f.photo;
  for (auto _ : state) {
    const MatchMask mask = SwapCleanMatchMask(photo.Pixels32(), photo.Width(), photo.Height(), inputs.filters);
    const PaintGrid paint = MakePaintGrid(photo.Pixels32(), photo.Width(), photo.Height(), mask.weight);
    benchmark::DoNotOptimize(SwapMaskedReference(photo, inputs, mask.weight, 0, &paint));
  }
}
BENCHMARK(BM_SwapLookReference)->Apply(Counts);

void Notes(const bench::Times&) {
  for (const int n : {MAX_COLORS, 3, 1}) {
    const Fixture& f = Photo(n);
    std::printf("  /%d: %d filters, spread %.2f; %zu of %zu pixels matched\n", n, n, InitialSpread, f.matched,
                f.photo ? f.photo->Pixels32().size() : 0);
  }
}

[[maybe_unused]] const bool kFigures = [] {
  std::vector<bench::Figure> figures;
  for (const int n : {MAX_COLORS, 3, 1}) {
    const std::string a = "/" + std::to_string(n), of = " (" + std::to_string(n) + " filters)";
    figures.push_back({bench::Median("BM_SwapRenderReadBack" + a), bench::Median("BM_SwapPassThroughReadBack"),
                       "pass-through render and read-back" + of, false, 3.0});
    figures.push_back({bench::Median("BM_SwapSoftRenderReadBack" + a), bench::Median("BM_SwapPassThroughReadBack"),
                       "pass-through render and read-back (the soft swap with its mask and paint)" + of, false, 3.0});
    figures.push_back({bench::Median("BM_SwapReference" + a), bench::Median("BM_SwapSplashBake"),
                       "splash bake, 1 thread" + of, false, 2.0});
    figures.push_back({bench::Median("BM_SwapLookReference" + a), bench::Median("BM_SwapSplashBake"),
                       "splash bake, 1 thread (the soft swap with its mask and paint)" + of, false, 2.0});
  }
  bench::AddSection({"Swap, 1920 x 1920 (25 filters: the worst case; 3 and 1: a typical edit):", figures, Notes});
  return true;
}();

}  // namespace
