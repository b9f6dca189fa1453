#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/color.h"
#include "core/image.h"
#include "render/material.h"
#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

namespace halvane::bench {

// The host's noise comes in bursts longer than one measurement: each figure is the median of a few
// runs of at least `minSeconds`.
inline void MeasuredFor(benchmark::internal::Benchmark* b, double minSeconds) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(minSeconds)->Repetitions(5)->ReportAggregatesOnly(true);
}
inline void Measured(benchmark::internal::Benchmark* b) { MeasuredFor(b, 0.2); }
// For work of a few milliseconds whose noise needs longer runs.
inline void MeasuredLong(benchmark::internal::Benchmark* b) { MeasuredFor(b, 0.5); }

// The name the figures give a benchmark's median.
inline std::string Median(const std::string& name) { return name + "_median"; }

// One layer of `picture` over a canvas of its size, through `shader`, into a target of its size:
// a studio's working layer, alone.
struct LayerScene {
  LayerScene(const char* shader, ImagePtr picture)
      : canvas(float(picture->Width()), float(picture->Height())), material(std::make_shared<Material>(shader)) {
    canvas.AddLayer({canvas.Bounds(), std::move(picture), material, true});
    camera.FitCanvas(canvas);
    camera.SetTarget(RenderTarget::Create(int(canvas.Width()), int(canvas.Height())));
  }
  StudioCanvas canvas;
  MaterialPtr material;
  StudioCamera camera;
};

// The measured loop of a render and its read-back.
inline void RenderReadBack(benchmark::State& state, LayerScene& scene) {
  for (auto _ : state) {
    scene.camera.Render(scene.canvas);
    benchmark::DoNotOptimize(scene.camera.Target()->ReadBack());
  }
}

// 25 colours picked from `photo` on a 5 x 5 grid, as a user picks them.
inline std::vector<Color> GridPicks(const Image& photo) {
  std::vector<Color> picks;
  for (int i = 0; i < 25; ++i) {
    const int x = (2 * (i % 5) + 1) * photo.Width() / 10, y = (2 * (i / 5) + 1) * photo.Height() / 10;
    picks.push_back(Color::From32(photo.GetPixel32(x, y)));
  }
  return picks;
}

}  // namespace halvane::bench
