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

// A dress against skin: red on the left half, skin on the right, each with a little noise, so a smart
// stroke along the edge keeps half of every disc and meets many colours.
ImagePtr DressPhoto(int side) {
  auto img = std::make_shared<Image>(side, side, "dress");
  std::uint32_t s = 11;
  std::span<Color32> px = img->WritePixels32();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Each channel's own noise of +-8, as a camera's: some 8000 colours in each half.
      const auto noise = [&s] {
        s = s * 1664525u + 1013904223u;
        return int(s >> 28) - 8;
      };
      const Color32 base = x < side / 2 ? Color32{190, 20, 30, 255} : Color32{225, 170, 140, 255};
      px[static_cast<std::size_t>(y) * side + x] = {std::uint8_t(base.r + noise()), std::uint8_t(base.g + noise()),
                                                     std::uint8_t(base.b + noise()), 255};
    }
  img->Apply();
  return img;
}

// A manual studio on a photo of `side` pixels, its working image on the GPU.
struct Bench {
  explicit Bench(int side) : Bench(Photo(side)) {}
  explicit Bench(ImagePtr photo) : holder(std::move(photo)) {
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

// One dab of a stroke of diameter 64 running up the dress's edge, ten pixels a point (one disc each),
// on the CPU alone (the upload is the same for every brush) or, as a pointer event pays it, with its
// upload: the brush's hardness, opacity (percent), smartness and the upload as the arguments say.
void BM_StrokeDab(benchmark::State& state) {
  Bench b(DressPhoto(1920));
  b.manual.SetBrush(float(state.range(0)) / 100.f, float(state.range(1)) / 100.f, state.range(2) != 0);
  int y = 100;
  bool erase = true;
  for (auto _ : state) {
    if (y >= 1800) {
      y = 100;
      erase = !erase;
    }
    b.manual.ChangeVisibility(erase, 64, 960, y, y == 100);
    if (state.range(3)) b.Upload();
    y += 10;
  }
}
BENCHMARK(BM_StrokeDab)
    ->Args({100, 100, 0, 0})
    ->Args({100, 100, 1, 0})
    ->Args({50, 60, 0, 0})
    ->Args({50, 60, 1, 0})
    ->Args({100, 100, 0, 1})
    ->Args({100, 100, 1, 1})
    ->Args({50, 60, 0, 1})
    ->Args({50, 60, 1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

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
  bench::AddSection(
      {"Manual brush, one dab of a stroke of diameter 64 along a colour edge, with its upload:",
       {{"BM_StrokeDab/100/100/1/1", "BM_StrokeDab/100/100/0/1", "a plain dab of the hard, opaque brush", false, 2.0},
        {"BM_StrokeDab/50/60/1/1", "BM_StrokeDab/50/60/0/1",
         "a plain dab of the same soft brush (hardness 0.5, opacity 0.6)", false, 2.0}},
       {}});
  bench::AddSection(
      {"The same dabs on the CPU alone (no upload):",
       {{"BM_StrokeDab/100/100/1/0", "BM_StrokeDab/100/100/0/0", "a plain dab of the hard, opaque brush"},
        {"BM_StrokeDab/50/60/1/0", "BM_StrokeDab/50/60/0/0",
         "a plain dab of the same soft brush (hardness 0.5, opacity 0.6)"},
        {"BM_StrokeDab/50/60/0/0", "BM_StrokeDab/100/100/0/0", "a dab of the hard, opaque brush (soft and translucent)"}},
       {}});
  return true;
}();

}  // namespace
