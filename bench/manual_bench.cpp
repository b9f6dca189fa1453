// The manual brush: one dab touches only its square and uploads only that rectangle, so its cost
// does not grow with the photo; an undo replays the strokes left over the bake and writes the whole
// picture once.
#include <benchmark/benchmark.h>

#include "bench_report.h"
#include "core/brush_stroke.h"
#include "render/render_context.h"
#include "render/texture_cache.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_splash.h"
#include "studios/studio_manual.h"

using namespace halvane;

namespace {

// The flow controller as the studios see it: it only holds the photo.
class PhotoHolder : public IAppController {
 public:
  explicit PhotoHolder(ImagePtr p) : photo_(std::move(p)) {}
  AppState GetAppState() const override { return AppState::Manual; }
  StudioEditMode EditMode() const override { return StudioEditMode::Splash; }
  void ChangeEditMode(StudioEditMode) override {}
  void SetInitialTexture(ImagePtr) override {}
  ImagePtr GetInitialTexture() const override { return photo_; }
  void Next() override {}
  void Back() override {}
  bool HasRatedApp() const override { return false; }
  void SetHasRatedApp(bool) override {}

 private:
  ImagePtr photo_;
};

ImagePtr Photo(int side) {
  auto img = std::make_shared<Image>(side, side, "photo");
  std::uint32_t s = 7;
  for (Color32& p : img->WritePixels32()) {
    s = s * 1664525u + 1013904223u;
    p = {std::uint8_t(s >> 24), std::uint8_t(s >> 16), std::uint8_t(s >> 8), 255};
  }
  img->Apply();
  return img;
}

// A manual studio on a photo of `side` pixels, its working image on the GPU.
struct Bench {
  explicit Bench(int side) : holder(Photo(side)) {
    links.flow = &holder;
    links.splash = &splash;
    splash.StartPhoto();
    manual.StartPhoto();
    Upload();
  }
  void Upload() {
    RenderContext* ctx = RenderContext::Get();
    ctx->MakeCurrent();
    ctx->Textures().Texture(manual.WorkingImage());
    ctx->Gl()->glFinish();
  }
  PhotoHolder holder;
  StudioLinks links;
  StudioSplash splash{links};
  StudioManual manual{links};
};

// One dab of diameter 64 in the middle, alternating colour and grey so every dab changes pixels,
// and its upload to the GPU.
void BM_Dab(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  const int c = static_cast<int>(state.range(0)) / 2;
  bool erase = true;
  for (auto _ : state) {
    b.manual.ChangeVisibility(erase, 64, c, c, true);
    b.Upload();
    erase = !erase;
  }
}
BENCHMARK(BM_Dab)->Arg(480)->Arg(1920)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the whole photo written and uploaded.
void BM_WholeUpload(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  std::vector<Color32> pixels = b.manual.WorkingImage()->Pixels32();
  for (auto _ : state) {
    pixels[0].r ^= 1;
    b.manual.WorkingImage()->SetPixels32(pixels);
    b.manual.WorkingImage()->Apply();
    b.Upload();
  }
}
BENCHMARK(BM_WholeUpload)->Arg(1920)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fifty strokes of 100 dabs of diameter 107 (the screen's largest brush is 178, its first 71) over
// the photo, then the undo of the last, which replays the other 49 over the bake: what is timed.
void BM_UndoAfter50Strokes(benchmark::State& state) {
  Bench b(1920);
  for (int s = 0; s < 50; ++s)
    for (int i = 0; i < 100; ++i)
      b.manual.ChangeVisibility(s % 2 == 0, 107, 100 + i * 17, 60 + s * 36 + (i % 10) * 5, i == 0);
  for (auto _ : state) {
    b.manual.UndoLastMove();
    state.PauseTiming();
    b.manual.RedoLastMove();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoAfter50Strokes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The strokes of a manual edit on a 1920 x 1440 preview (50 of 100 dabs of diameter 107) replayed
// onto a 4000 x 3000 mask, as a full-size save does.
std::vector<BrushStroke> FiftyStrokes() {
  std::vector<BrushStroke> strokes;
  for (int s = 0; s < 50; ++s) {
    BrushStroke stroke{s % 2 ? BrushStroke::Mode::Erase : BrushStroke::Mode::Paint, 107, 0.f, {}};
    for (int i = 0; i < 100; ++i) stroke.points.push_back({100 + i * 17, 60 + s * 27 + (i % 10) * 5});
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

void BM_ReplayFullSize(benchmark::State& state) {
  const std::vector<BrushStroke> strokes = FiftyStrokes();
  std::vector<Color32> mask(std::size_t(4000) * 3000, Color32{1, 2, 3, 255});
  for (auto _ : state) {
    ReplayStrokes(strokes, 1920, 1440, mask, 4000, 3000);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_ReplayFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one pass setting the alpha of every pixel of the same mask.
void BM_FullSizeAlphaPass(benchmark::State& state) {
  std::vector<Color32> mask(std::size_t(4000) * 3000, Color32{1, 2, 3, 255});
  std::uint8_t a = 0;
  for (auto _ : state) {
    for (Color32& p : mask) p.a = a;
    ++a;
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_FullSizeAlphaPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one whole-image write of the same photo, on the CPU.
void BM_WholeWrite(benchmark::State& state) {
  Bench b(1920);
  std::vector<Color32> pixels = b.manual.WorkingImage()->Pixels32();
  for (auto _ : state) {
    pixels[0].r ^= 1;
    b.manual.WorkingImage()->SetPixels32(pixels);
    b.manual.WorkingImage()->Apply();
  }
}
BENCHMARK(BM_WholeWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool registered = [] {
  bench::AddSection(
      {"Manual brush, one dab of diameter 64 (with its upload):",
       {{"BM_Dab/1920", "BM_Dab/480", "the same dab on a 480 x 480 photo", false, 1.2},
        {"BM_Dab/1920", "BM_WholeUpload/1920", "a whole-image write and upload of 1920 x 1920"},
        {"BM_UndoAfter50Strokes", "BM_WholeWrite",
         "one whole-image write (undo replaying 49 strokes of 100 dabs)"},
        {"BM_ReplayFullSize", "BM_FullSizeAlphaPass",
         "one alpha pass over 4000 x 3000 (50 strokes of a 1920 x 1440 preview replayed at 4000 x 3000)"}},
       {}});
  return true;
}();

}  // namespace
