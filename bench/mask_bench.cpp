// The mask clean-up (core/mask_cleanup.h) at the largest photo brought in (1920 x 1920) on all the
// cores, against the splash bake of 25 filters on the same threads (splash_bake_bench.cpp), and at
// a full-size 4000 x 3000 to show it stays linear in pixels.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/cpu_count.h"
#include "core/mask_cleanup.h"
#include "core/parallel_rows.h"
#include "platform/qimage_convert.h"

using namespace halvane;

namespace {

int Cores() { return UsableCpuCount(); }

// The cup's red, as a user picks it.
FilterList CupFilter() { return {Filter(Color::From32({150, 40, 30, 255}), 0.25f)}; }

struct Fixture {
  Fixture(int w, int h) : photo(bench::CoffeeImage(w, h)) {
    if (photo) soft = SoftMatchMask(photo->Pixels32(), w, h, CupFilter());
  }
  ImagePtr photo;
  MatchMask soft;
};

const Fixture& Screen() {
  static const Fixture f(MAX_IMAGE_SIZE, MAX_IMAGE_SIZE);
  return f;
}
const Fixture& FullSize() {
  static const Fixture f(4000, 3000);
  return f;
}

void RunClean(benchmark::State& state, const Fixture& f, int threads = Cores()) {
  if (!f.photo) {
    state.SkipWithError("coffee.png not found");
    return;
  }
  // The mask is put back into the same buffer each time, with the clock stopped: the clean-up is
  // timed, not a fresh allocation's page faults nor the copy.
  std::vector<std::uint8_t> weight(f.soft.weight.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(f.soft.weight.begin(), f.soft.weight.end(), weight.begin());
    state.ResumeTiming();
    CleanMask(weight, f.soft.strong, f.photo->Pixels32(), f.soft.width, f.soft.height, threads);
    benchmark::DoNotOptimize(weight.data());
  }
}

// The clean-up alone: holes, islands and the guided filter.
void BM_CleanMask(benchmark::State& state) { RunClean(state, Screen()); }
BENCHMARK(BM_CleanMask)->Apply(bench::Measured);
void BM_CleanMaskFullSize(benchmark::State& state) { RunClean(state, FullSize()); }
BENCHMARK(BM_CleanMaskFullSize)->Apply(bench::Measured);
// On one thread, the work alone: a loaded machine's scheduling weighs less on it.
void BM_CleanMaskOneThread(benchmark::State& state) { RunClean(state, Screen(), 1); }
BENCHMARK(BM_CleanMaskOneThread)->Apply(bench::Measured);

// A scoped filter's regions (KeepRegionsAt) in the cup's cleaned mask, tapped on the cup: the
// labelling, the soft edge's walk and the cut, against the clean-up on the same threads.
void BM_ScopedRegions(benchmark::State& state) {
  const Fixture& f = Screen();
  if (!f.photo) {
    state.SkipWithError("coffee.png not found");
    return;
  }
  std::vector<std::uint8_t> cleaned = f.soft.weight;
  CleanMask(cleaned, f.soft.strong, f.photo->Pixels32(), f.soft.width, f.soft.height, Cores());
  const std::size_t seed = static_cast<std::size_t>(
      std::find(cleaned.begin() + static_cast<std::ptrdiff_t>(cleaned.size() / 2), cleaned.end(), 255) - cleaned.begin());
  const std::size_t seeds[] = {seed};
  std::vector<std::uint8_t> weight(cleaned.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(cleaned.begin(), cleaned.end(), weight.begin());
    state.ResumeTiming();
    KeepRegionsAt(weight, f.soft.width, f.soft.height, seeds, Cores());
    benchmark::DoNotOptimize(weight.data());
  }
}
BENCHMARK(BM_ScopedRegions)->Apply(bench::Measured);

// What a pass split across every core costs beyond its work: ParallelRows on its kept threads,
// against starting a thread a chunk and joining them, as each pass once did.
void TinyPass(int first, int end) { benchmark::DoNotOptimize(first + end); }
void BM_PassOnKeptThreads(benchmark::State& state) {
  for (auto _ : state) ParallelRows(Cores(), TinyPass, 1, Cores());
}
BENCHMARK(BM_PassOnKeptThreads)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
void BM_PassOnFreshThreads(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::jthread> threads;
    for (int t = 1; t < Cores(); ++t) threads.emplace_back([t] { TinyPass(t, t + 1); });
    TinyPass(0, 1);
  }
}
BENCHMARK(BM_PassOnFreshThreads)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The soft match and the clean-up, as a bake by the cleaned mask costs.
void BM_CleanMatchMask(benchmark::State& state) {
  const Fixture& f = Screen();
  if (!f.photo) {
    state.SkipWithError("coffee.png not found");
    return;
  }
  for (auto _ : state) {
    MatchMask m = CleanMatchMask(f.photo->Pixels32(), f.soft.width, f.soft.height, CupFilter(), Cores());
    benchmark::DoNotOptimize(m.weight.data());
  }
}
BENCHMARK(BM_CleanMatchMask)->Apply(bench::Measured);

// The preview's mask of N filters picked by touching the photo: only here (one clean-up each, then
// its regions; with the swap's owners) against the same filters everywhere (one clean-up of all).
FilterList TouchedFilters(const Image& photo, int n, FilterScope scope) {
  FilterList filters;
  for (int i = 0; i < n; ++i) {
    const int x = photo.Width() * (3 + 2 * i) / 16, y = photo.Height() * (5 + i) / 12;
    Filter f(photo.GetPixel(x, y), 0.25f);
    f.scope = scope;
    f.points = {{(float(x) + 0.5f) / float(photo.Width()), (float(photo.Height() - 1 - y) + 0.5f) / float(photo.Height())}};
    filters.push_back(f);
  }
  return filters;
}
void RunPreviewMask(benchmark::State& state, FilterScope scope) {
  const Fixture& f = Screen();
  if (!f.photo) {
    state.SkipWithError("coffee.png not found");
    return;
  }
  const FilterList filters = TouchedFilters(*f.photo, int(state.range(0)), scope);
  for (auto _ : state) {
    MatchMask m = scope == FilterScope::OnlyHere
                      ? ScopedMatchMask(f.photo->Pixels32(), f.soft.width, f.soft.height, filters, true, Cores(), true)
                      : CleanMatchMask(f.photo->Pixels32(), f.soft.width, f.soft.height, filters, Cores());
    benchmark::DoNotOptimize(m.weight.data());
  }
}
void BM_PreviewMaskEverywhere(benchmark::State& state) { RunPreviewMask(state, FilterScope::Everywhere); }
BENCHMARK(BM_PreviewMaskEverywhere)->Arg(1)->Arg(5)->Apply(bench::Measured);
void BM_PreviewMaskOnlyHere(benchmark::State& state) { RunPreviewMask(state, FilterScope::OnlyHere); }
BENCHMARK(BM_PreviewMaskOnlyHere)->Arg(1)->Arg(5)->Apply(bench::Measured);

// The plain rule's mask against the cleaned one on a photo tapped once at (x, y), counted from
// the top: small islands (and those of them that match strongly), small holes, the holes' share of
// the kept area, the kept area. On a photo whose specks are noise the goals apply; on a star field
// the strong islands are the stars, to be kept.
void PhotoFigures(const char* name, int x, int y, float spread, bool noise) {
  const QImage q(QStringLiteral(HALVANE_PHOTOS_DIR "/") + QString::fromLatin1(name));
  if (q.isNull()) return;
  const ImagePtr photo = ImageFromQImage(q);
  const int w = photo->Width(), h = photo->Height();
  const Color32 c = photo->GetPixel32(x, h - 1 - y);
  const FilterList filters{Filter(Color::From32(c), spread)};
  const MatchMask cleaned = CleanMatchMask(photo->Pixels32(), w, h, filters);
  const MaskSpecks plain = CountMaskSpecks(PlainMatchMask(photo->Pixels32(), w, h, filters), w, h, cleaned.strong);
  const MaskSpecks clean = CountMaskSpecks(cleaned.weight, w, h, cleaned.strong);
  std::printf("  %s (%d x %d), one tap at %d,%d (%d, %d, %d), spread %.2f; small means under %d pixels:\n", name, w, h,
              x, y, c.r, c.g, c.b, spread, CleanMaskAreaLimit(w, h));
  for (const auto& [label, m] : {std::pair{"plain  ", plain}, std::pair{"cleaned", clean}})
    std::printf("    %s %5d islands (%4d strong) %5d holes (%5.2f%% of the kept area in them), kept %lld pixels\n",
                label, m.islands, m.strongIslands, m.holes,
                m.kept > 0 ? 100.0 * double(m.holeArea) / double(m.kept) : 0.0, m.kept);
  if (noise)
    std::printf("    specks cleaned / plain %.3f (goal <= 0.100), kept area cleaned / plain %.3f (goal 0.85 .. 1.15)\n",
                double(clean.islands + clean.holes) / std::max(1, plain.islands + plain.holes),
                double(clean.kept) / double(std::max(1ll, plain.kept)));
  else
    std::printf("    strong islands cleaned / plain %.3f (the stars: goal 1)\n",
                double(clean.strongIslands) / std::max(1, plain.strongIslands));
}

void Notes(const bench::Times& times) {
  const auto a = times.find(bench::Median("BM_CleanMask")), b = times.find(bench::Median("BM_CleanMaskFullSize"));
  if (a == times.end() || b == times.end()) return;
  const double pixels = (4000.0 * 3000.0) / (double(MAX_IMAGE_SIZE) * MAX_IMAGE_SIZE);
  std::printf("  4000 x 3000 takes %.2fx the time of 1920 x 1920 for %.2fx the pixels (%.2f of linear)\n",
              b->second / a->second, pixels, b->second / a->second / pixels);
  // The same taps as the clean-up's tests on these photos.
  PhotoFigures("motorcycle.png", 600, 280, 0.3f, true);
  PhotoFigures("hubble-deep-field.jpg", 292, 352, 0.3f, false);
}

[[maybe_unused]] const bool kFigures = [] {
  const std::string bake = bench::Median("BM_SplashBake/threads:" + std::to_string(Cores()));
  bench::AddSection({"Mask clean-up, 1920 x 1920, on " + std::to_string(Cores()) + " threads:",
                     {{bench::Median("BM_CleanMask"), bake, "splash bake of 25 filters", false, 3.0},
                      {bench::Median("BM_CleanMatchMask"), bake, "splash bake of 25 filters (soft match included)"},
                      {bench::Median("BM_ScopedRegions"), bench::Median("BM_CleanMask"),
                       "the clean-up on the same threads (a scoped filter's regions)", false, 1.0},
                      {bench::Median("BM_PreviewMaskOnlyHere/1"), bench::Median("BM_PreviewMaskEverywhere/1"),
                       "the same filter everywhere (the preview's mask of 1 filter only here)"},
                      {bench::Median("BM_PreviewMaskOnlyHere/5"), bench::Median("BM_PreviewMaskEverywhere/5"),
                       "the same 5 filters everywhere (the preview's mask of 5 filters only here)"},
                      {bench::Median("BM_CleanMaskOneThread"), bench::Median("BM_SplashBake/threads:1"),
                       "splash bake of 25 filters, both on 1 thread"},
                      {bench::Median("BM_PassOnKeptThreads"), bench::Median("BM_PassOnFreshThreads"),
                       "a thread started a chunk (an empty pass on every core)"}},
                     Notes});
  return true;
}();

}  // namespace
