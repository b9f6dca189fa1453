// How grey the rest goes, at camera size (4000 x 3000): the splash composite and the plain swap
// with the rest at 50% grey against the same work at full grey (the look's Rec. 601 grey, the
// default), each pass over the pixels the save makes.
#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "core/swap_reference.h"

using namespace halvane;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
const FilterList& Filters() {
  static const FilterList f{Filter(Color::From32({150, 40, 30, 255}), 0.3f, Color{0.1f, 0.3f, 0.9f, 1.f})};
  return f;
}

// The photo baked by the filter, with a soft band of alphas across it, as a cleaned mask leaves.
const Image* Baked() {
  static const ImagePtr baked = [] {
    ImagePtr photo = bench::CoffeeImage(kWidth, kHeight);
    if (!photo) return photo;
    SplashBake(Filters()).Run(photo->WritePixels32(), photo->Width(), photo->Height());
    auto px = photo->WritePixels32();
    for (int y = kHeight / 2; y < kHeight / 2 + 64; ++y)
      for (int x = 0; x < kWidth; ++x) px[std::size_t(y) * kWidth + std::size_t(x)].a = std::uint8_t(x % 256);
    photo->Apply();
    return photo;
  }();
  return baked.get();
}

void BM_Composite(benchmark::State& state) {
  const Image* baked = Baked();
  if (!baked) return state.SkipWithError("cannot make the photo from coffee.png");
  const float keep = float(state.range(0)) / 100.f;
  for (auto _ : state) {
    Image picture = *baked;
    SplashCompositeInPlace(picture, keep);
    benchmark::DoNotOptimize(picture.Pixels32().data());
  }
}
BENCHMARK(BM_Composite)->Arg(0)->Arg(50)->Apply(bench::MeasuredLong);

void BM_SwapPlain(benchmark::State& state) {
  const Image* baked = Baked();
  if (!baked) return state.SkipWithError("cannot make the photo from coffee.png");
  const SwapInputs in{Filters(), true, float(state.range(0)) / 100.f};
  for (auto _ : state) {
    Image picture = *baked;
    SwapInPlace(picture, in);
    benchmark::DoNotOptimize(picture.Pixels32().data());
  }
}
BENCHMARK(BM_SwapPlain)->Arg(0)->Arg(50)->Apply(bench::MeasuredLong);

// A copy of the picture alone, which each pass above starts with.
void BM_Copy(benchmark::State& state) {
  const Image* baked = Baked();
  if (!baked) return state.SkipWithError("cannot make the photo from coffee.png");
  for (auto _ : state) {
    Image picture = *baked;
    benchmark::DoNotOptimize(picture.WritePixels32().data());
  }
}
BENCHMARK(BM_Copy)->Apply(bench::MeasuredLong);

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection({"The rest at 50% grey, 4000 x 3000 (against the same pass at full grey):",
                     {{bench::Median("BM_Composite/50"), bench::Median("BM_Composite/0"), "the splash composite at full grey"},
                      {bench::Median("BM_SwapPlain/50"), bench::Median("BM_SwapPlain/0"), "the plain swap at full grey"},
                      {bench::Median("BM_Composite/0"), bench::Median("BM_Copy"), "a copy of the picture"}},
                     {}});
  return true;
}();

}  // namespace
