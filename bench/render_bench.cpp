// GPU layer figures at the photo size of a phone (1920 x 1440): render through the camera and read
// back, against uploading the same picture.
#include <benchmark/benchmark.h>

#include "bench_report.h"
#include "support/tint/tint_reference.h"
#include "render/material.h"
#include "render/render_context.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"
#include "render/texture_cache.h"

using namespace halvane;

namespace {

// Compares the cost of drawing one layer, with and without reading it back, to the cost of sending
// the same number of pixels up to the GPU. Each render benchmark builds its own Scene and sets its
// material before the loop, so only the rendering and any read-back are timed. The upload
// benchmark needs no scene and goes straight to the texture cache.
constexpr int kW = 1920;
constexpr int kH = 1440;

// Fills the picture from a fixed seed, so each run gets the same pixels. The unsigned product
// wraps at 32 bits by design, and the low byte is left out because the low bits of such a
// generator repeat soonest. The first pixel comes out as (60, 136, 89).
ImagePtr Noise() {
  auto img = std::make_shared<Image>(kW, kH);
  std::uint32_t s = 1;
  for (Color32& p : img->WritePixels32()) {
    s = s * 1664525u + 1013904223u;
    p = {std::uint8_t(s >> 24), std::uint8_t(s >> 16), std::uint8_t(s >> 8), 255};
  }
  img->Apply();
  return img;
}

struct Scene {
  explicit Scene(const char* shader)
      : picture(Noise()), canvas(kW, kH), material(std::make_shared<Material>(shader)) {
    canvas.AddLayer({canvas.Bounds(), picture, material, true});
    camera.FitCanvas(canvas);
    // The target has the picture's own size, so a read-back moves as many pixels as the upload it
    // is compared with.
    camera.SetTarget(RenderTarget::Create(kW, kH));
  }
  ImagePtr picture;
  StudioCanvas canvas;
  MaterialPtr material;
  StudioCamera camera;
};

// Baseline: the whole picture changes and goes up to the GPU.
void BM_Upload(benchmark::State& state) {
  RenderContext* ctx = RenderContext::Get();
  ImagePtr picture = Noise();
  ctx->MakeCurrent();
  // A first upload outside the loop keeps the making of the texture out of the timing.
  ctx->Textures().Texture(picture);
  for (auto _ : state) {
    // Flipping one bit makes the picture differ from the last round, and Apply() marks the change;
    // without them the cache could hand back the texture it already holds.
    picture->WritePixels32()[0].r ^= 1;
    picture->Apply();
    ctx->MakeCurrent();
    ctx->Textures().Texture(picture);
    // OpenGL may queue the upload and return at once, so the round waits here until the work is
    // done.
    ctx->Gl()->glFinish();
  }
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond);

void BM_PassThroughRenderReadBack(benchmark::State& state) {
  Scene scene(":/shaders/passthrough.frag");
  for (auto _ : state) {
    scene.camera.Render(scene.canvas);
    benchmark::DoNotOptimize(scene.camera.Target()->ReadBack());
  }
}
BENCHMARK(BM_PassThroughRenderReadBack)->Unit(benchmark::kMillisecond);

void BM_TintRender(benchmark::State& state) {
  Scene scene(":/shaders/tint.frag");
  TintParams p;
  p.index = 24;
  p.weights.fill(0.5f);
  // Set once before the loop, so the timing leaves out filling the parameters.
  scene.material->SetColorArray(tint::kTints, p.tints);
  scene.material->SetFloatArray(tint::kTintWeights, p.weights);
  scene.material->SetInt(tint::kTintIndex, p.index);
  for (auto _ : state) scene.camera.Render(scene.canvas);  // ends with glFinish
}
BENCHMARK(BM_TintRender)->Unit(benchmark::kMillisecond);

void BM_TintRenderReadBack(benchmark::State& state) {
  Scene scene(":/shaders/tint.frag");
  scene.material->SetInt(tint::kTintIndex, 24);
  for (auto _ : state) {
    scene.camera.Render(scene.canvas);
    benchmark::DoNotOptimize(scene.camera.Target()->ReadBack());
  }
}
BENCHMARK(BM_TintRenderReadBack)->Unit(benchmark::kMillisecond);

// These benchmarks are registered without bench::Measured, so the figures use their plain names
// and not bench::Median.
[[maybe_unused]] const bool kFigures = [] {
  bench::AddSection({"1920 x 1440, against a full upload of the same picture:",
                     {{"BM_PassThroughRenderReadBack", "BM_Upload", "upload"},
                      {"BM_TintRender", "BM_Upload", "upload"},
                      {"BM_TintRenderReadBack", "BM_Upload", "upload"}},
                     {}});
  return true;
}();

}  // namespace
