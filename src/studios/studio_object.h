#pragma once

#include <QObject>
#include <initializer_list>

#include "core/image.h"
#include "studios/studio_links.h"
#include "render/material.h"

#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

namespace halvane {

// What every studio is: a scene object with a canvas and a camera. While active, the camera renders
// the canvas into its target in the frame clock's render phase, but only when something changed;
// a change made while the clock rests wakes it for one frame. Closed, it holds nothing on the GPU:
// its target lets go of its framebuffers and its layers' pictures their textures (unless an open
// studio draws them too); opened again, it uploads and renders once more.
class FrameClock;

class StudioObject : public QObject {
  Q_OBJECT
  // True while the studio is open; its camera renders only then.
  Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
 public:
  // `links`: the flow and the other studios, owned by the app's composition root.
  explicit StudioObject(const StudioLinks& links, QObject* parent = nullptr);
  ~StudioObject() override;

  bool IsActive() const { return active_; }
  void SetActive(bool active);

  StudioCanvas& Canvas() { return canvas_; }
  const StudioCanvas& Canvas() const { return canvas_; }
  StudioCamera& Camera() { return camera_; }

  // The render phase's work; public so tests can render without a running clock.
  void RenderIfNeeded();
  // Whether the next render phase would draw: open, with a target, and something changed.
  bool NeedsRender() const;

 protected:
  // Through the links' message sink.
  void ShowMessage(const QString& text, std::function<void(bool)> callback) const;
  // The photo the flow controller holds, or the built-in picture when it holds none.
  ImagePtr HeldPhotoOrBuiltIn() const;
  const StudioLinks& Links() const { return links_; }
  // Sizes the canvas to a picture of w x h pixels (the width stays canvasWidth), stretches the
  // given layers over it, fits the camera and gives it a target of the picture's pixel size: the
  // current one when it has that size already (a photo of the same size reuses it), else a new one
  // made with its settings (the default ones for the first). Returns the target (null when the GPU
  // refuses).
  // With `previous`, the step before that is about to close: a new target takes its framebuffer
  // rather than make one while both are held.
  RenderTargetPtr FitCanvasToPicture(int w, int h, float canvasWidth, std::initializer_list<int> fullLayers,
                                     StudioObject* previous = nullptr);
  // The layers of a photo studio: the photo in colour (layer 0) and, above it, a layer drawn by
  // `top` (layer 1), on a square canvas until a picture sizes it. No target until then: the GL
  // context is made with the first picture, not at start-up.
  void SetUpTwoLayers(float canvasWidth, MaterialPtr top);
  // What the GPU holds for this studio: the target's framebuffers and the textures of the pictures
  // it draws (its layers' and their materials'), unless an open studio draws them too.
  void ReleaseGpu();
  void ReleaseTextures();
  // Renders the canvas once into the camera's target and reads it back: the picture as shown.
  ImagePtr RenderAndReadBack();
  // Renders the canvas once and hands the picture over as it lies on the GPU: an image of the
  // target's size with no CPU pixels, whose texture is the target's own (the target lets go of
  // it), and the studio lets go of the textures that drew it. For a next step that only draws it;
  // null when nothing rendered. The studio renders and uploads again when it is opened next.
  ImagePtr RenderAndHandOver();
  // Frees `image`'s CPU pixels once the GPU holds its texture: for a picture only a shader reads.
  static void DropPixelsOnceUploaded(const ImagePtr& image);

 signals:
  void activeChanged();
  // A new picture is in the camera's target.
  void rendered();

 private:
  const StudioLinks& links_;
  StudioCanvas canvas_;
  StudioCamera camera_;
  bool active_ = false;  // open only once a photo is started
  FrameClock* clock_ = nullptr;  // the links' clock when made; must outlive the studio
  int renderHook_ = 0;
  int wakeHook_ = 0;
};

}  // namespace halvane
