/*
 * Draws a canvas's active layers in index order, each as a textured rectangle, into the camera's
 * target through one orthographic matrix. Render stamps tried_ on entry and lastVersion_ on
 * success; NeedsRender compares the first, RenderIfChanged the second. FitCanvas goes through
 * setters that zero both, so the next RenderIfChanged draws again.
 */
#include "render/studio_camera.h"

#include <algorithm>
#include <cmath>

#include "render/render_context.h"

namespace halvane {

void StudioCamera::FitCanvas(const StudioCanvas& canvas) {
  SetPosition({canvas.Width() / 2.f, canvas.Height() / 2.f});
  SetOrthographicSize(canvas.Height() / 2.f);
}

bool StudioCamera::RenderIfChanged(const StudioCanvas& canvas) {
  if (target_ && lastVersion_ != 0 && lastVersion_ == canvas.Version()) return true;
  return Render(canvas);
}

bool StudioCamera::Render(const StudioCanvas& canvas) {
  // Set before anything can fail, so NeedsRender stays false after a failed attempt until the
  // canvas version or the camera changes.
  tried_ = canvas.Version();
  if (!target_ || !target_->BeginRender()) return false;
  QOpenGLFunctions* gl = RenderContext::Get()->Gl();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glDisable(GL_DITHER);
  gl->glDisable(GL_CULL_FACE);
  gl->glDisable(GL_BLEND);
  gl->glClearColor(background_.r, background_.g, background_.b, background_.a);
  gl->glClear(GL_COLOR_BUFFER_BIT);

  const float halfH = orthographicSize_ > 0.f ? orthographicSize_ : canvas.Height() / 2.f;
  // The width follows the target's aspect: a halfH of 50 on a 300 by 100 target gives a halfW of
  // 150.
  const float halfW = halfH * float(target_->Width()) / float(target_->Height());
  const Vec2 c = hasPosition_ ? position_ : Vec2{canvas.Width() / 2.f, canvas.Height() / 2.f};
  QMatrix4x4 mvp;
  mvp.ortho(c.x - halfW, c.x + halfW, c.y - halfH, c.y + halfH, -1.f, 1.f);

  static const GLfloat kUv[] = {0, 0, 1, 0, 0, 1, 1, 1};
  const bool cpuPreview = RenderContext::Get()->CpuPreview();
  for (int i = 0; i < canvas.LayerCount(); ++i) {
    const StudioLayer& layer = canvas.Layer(i);
    if (!layer.active || !layer.material) continue;
    CpuPreviewLayers::Draw draw{layer.image, layer.material.get()};
    if (cpuPreview) draw = cpuLayers_.For(i, layer);
    // A layer whose shader cannot be used is left out, and the render still counts as done.
    if (!draw.material->Bind(draw.image, mvp)) continue;
    const RectF& r = layer.rect;
    // A clipped layer draws the target's columns whose centres lie right of its clip line, as a
    // fragment test at the centres would: the same on every GPU and in the CPU preview.
    const bool clipped = layer.clipLeft > 0.f;
    if (clipped) {
      const float line = (r.x + layer.clipLeft * r.width - (c.x - halfW)) * float(target_->Width()) / (2.f * halfW);
      // Column n has its centre at n + 0.5: a line at 10.5 gives first 10, one at 10.6 gives 11.
      // The clamp keeps the scissor width from going negative.
      const int first = std::clamp(static_cast<int>(std::ceil(line - 0.5f)), 0, target_->Width());
      gl->glEnable(GL_SCISSOR_TEST);
      gl->glScissor(first, 0, target_->Width() - first, target_->Height());
    }
    const GLfloat pos[] = {r.x, r.y, r.x + r.width, r.y, r.x, r.y + r.height, r.x + r.width, r.y + r.height};
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kUv);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    // Left on, the scissor would also cut the layers that follow.
    if (clipped) gl->glDisable(GL_SCISSOR_TEST);
    draw.material->Release();
  }
  gl->glDisable(GL_BLEND);
  target_->EndRender();
  lastVersion_ = canvas.Version();
  return true;
}

}  // namespace halvane
