#pragma once

#include "core/color.h"
#include "core/vec2.h"
#include "render/cpu_preview.h"
#include "render/render_target.h"
#include "render/studio_canvas.h"

namespace halvane {

// An orthographic camera over a studio canvas: it sees `orthographicSize` canvas units above and
// below its position, and as wide as its target's aspect allows. By default it is centred on the
// canvas and sees its whole height.
class StudioCamera {
 public:
  void SetTarget(RenderTargetPtr target) { target_ = std::move(target); lastVersion_ = tried_ = 0; }
  const RenderTargetPtr& Target() const { return target_; }

  void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; lastVersion_ = tried_ = 0; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetPosition(Vec2 centre) { position_ = centre; hasPosition_ = true; lastVersion_ = tried_ = 0; }
  // Fits the camera to the canvas: centred, seeing its whole height.
  void FitCanvas(const StudioCanvas& canvas);

  // Draws the canvas into the target. False without a target or OpenGL.
  bool Render(const StudioCanvas& canvas);
  // Draws only when the canvas, a material or a picture changed since the last render.
  bool RenderIfChanged(const StudioCanvas& canvas);
  // Whether RenderIfChanged would try to draw. A render that failed is not tried again until
  // something changes, so a broken target never keeps a caller busy.
  bool NeedsRender(const StudioCanvas& canvas) const {
    return target_ && tried_ != canvas.Version();
  }

 private:
  RenderTargetPtr target_;
  float orthographicSize_ = 0.f;  // 0: half the canvas height
  Vec2 position_;
  bool hasPosition_ = false;
  Color background_{0.f, 0.f, 0.f, 0.f};
  std::uint64_t lastVersion_ = 0;
  std::uint64_t tried_ = 0;  // the canvas version of the last render tried, 0 after a camera change
  CpuPreviewLayers cpuLayers_;  // when RenderContext::CpuPreview(): what each layer's twin made
};

}  // namespace halvane
