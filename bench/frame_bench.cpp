// The frame mode at the largest photo brought in (1920 x 1920), with the app's first frame as it
// starts (Circle, offset 0, scale 1): the frame layer rendered on the GPU and read back, against a
// pass-through render and read-back of the same size; and its CPU reference, against the splash
// bake of the same photo with 25 filters, both on the same threads.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_common.h"
#include "bench_photo.h"
#include "bench_report.h"
#include "core/color_pack.h"
#include "core/frame_reference.h"
#include "core/splash_bake.h"
#include "platform/qimage_convert.h"
#include "render/material.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"
#include "studios/frame_definition.h"

using namespace halvane;

namespace {

constexpr int kSide = MAX_IMAGE_SIZE;

struct Fixture {
  Fixture() : photo(bench::CoffeeImage(kSide, kSide)) {
    const std::vector<FrameDefinitionPtr> frames = LoadFrameList();
    if (!frames.empty()) {
      frame = frames.front();
      picture = frame->FrameTexture();
    }
    if (!photo) return;
    for (const Color& c : bench::GridPicks(*photo)) filters.push_back(Filter(c, InitialSpread));
  }
  // As the frame studio starts a frame on a square photo: offset 0, scale 1 both ways.
  FrameInputs Inputs() const {
    return {picture.get(), {0.f, 0.f}, {1.f, 1.f}, false, frame && frame->Repeats};
  }

  ImagePtr photo;
  FrameDefinitionPtr frame;
  ImagePtr picture;
  FilterList filters;
};

const Fixture& Photo() {
  static const Fixture fixture;
  return fixture;
}

bool HavePhoto(benchmark::State& state) {
  if (!Photo().photo) {
    state.SkipWithError("coffee.png not found");
    return false;
  }
  if (!Photo().picture) {
    state.SkipWithError("no frame picture in the app's frames");
    return false;
  }
  return true;
}

// The frame material set up as the frame studio sets it.
void SetUpFrame(Material& material, const FrameInputs& in) {
  material.SetTexture(frame::kFrameTex, Photo().picture);
  material.SetTextureNearest(frame::kFrameTex, true);  // the shader blends the texels itself
  material.SetTextureRepeat(frame::kFrameTex, in.repeat);
  material.SetTextureOffset(frame::kFrameTex, in.offset);
  material.SetTextureScale(frame::kFrameTex, in.scale);
  material.SetInt(frame::kSwapColorAreas, in.swap ? 1 : 0);
}


// Baseline: the same size through the plainest shader.
void BM_FramePassThroughReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/passthrough.frag", Photo().photo);
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_FramePassThroughReadBack)->Apply(bench::Measured);

void BM_FrameRenderReadBack(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  bench::LayerScene scene(":/shaders/frame.frag", Photo().photo);
  SetUpFrame(*scene.material, Photo().Inputs());
  bench::RenderReadBack(state, scene);
}
BENCHMARK(BM_FrameRenderReadBack)->Apply(bench::Measured);

// Baseline: the splash bake, on as many threads as the reference takes (one a core, at most 8).
void BM_FrameSplashBake(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  std::vector<Color32> pixels = Photo().photo->Pixels32();
  for (auto _ : state) {
    SplashBake(Photo().filters).Run(pixels, kSide, kSide, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameSplashBake)->Apply(bench::Measured);

void BM_FrameReference(benchmark::State& state) {
  if (!HavePhoto(state)) return;
  const FrameInputs inputs = Photo().Inputs();
  for (auto _ : state) benchmark::DoNotOptimize(FrameReference(*Photo().photo, inputs));
}
BENCHMARK(BM_FrameReference)->Apply(bench::Measured);

// The figures are only worth having if the render is the frame studio's picture: the GPU's against
// the reference, once.
void Notes(const bench::Times&) {
  const Fixture& f = Photo();
  if (!f.photo || !f.picture) return;
  bench::LayerScene scene(":/shaders/frame.frag", Photo().photo);
  SetUpFrame(*scene.material, f.Inputs());
  const ImagePtr gpu = scene.camera.Render(scene.canvas) ? scene.camera.Target()->ReadBack() : nullptr;
  if (!gpu) {
    std::printf("  (the frame render gave no picture to check)\n");
    return;
  }
  const Image cpu = FrameReference(*f.photo, f.Inputs());
  int worst = 0;
  for (std::size_t i = 0; i < cpu.Pixels32().size(); ++i) {
    const Color32 g = gpu->Pixels32()[i], c = cpu.Pixels32()[i];
    worst =
        std::max({worst, std::abs(g.r - c.r), std::abs(g.g - c.g), std::abs(g.b - c.b), std::abs(g.a - c.a)});
  }
  std::printf(
      "  frame: %s, its picture %d x %d; the render against the CPU reference: at most %d/255 apart\n",
      qPrintable(f.frame->FrameName), f.picture->Width(), f.picture->Height(), worst);
}

[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection(
      {"Frame, 1920 x 1920, the first frame as it starts:",
       {{bench::Median("BM_FrameRenderReadBack"), bench::Median("BM_FramePassThroughReadBack"),
         "pass-through render and read-back"},
        {bench::Median("BM_FrameReference"), bench::Median("BM_FrameSplashBake"), "splash bake, 25 filters, same threads"}},
       Notes});
  return true;
}();

}  // namespace
