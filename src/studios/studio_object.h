#pragma once

#include <QObject>

#include "render/render_target.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

namespace halvane {

// What every studio is: a scene object with a canvas and a camera. While active, the camera renders
// the canvas into its target in the frame clock's render phase, but only when something changed.
class FrameClock;

class StudioObject : public QObject {
  Q_OBJECT
  // True while the studio is open; its camera renders only then.
  Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
 public:
  explicit StudioObject(QObject* parent = nullptr);
  ~StudioObject() override;

  bool IsActive() const { return active_; }
  void SetActive(bool active);

  StudioCanvas& Canvas() { return canvas_; }
  const StudioCanvas& Canvas() const { return canvas_; }
  StudioCamera& Camera() { return camera_; }

  // The render phase's work; public so tests can render without a running clock.
  void RenderIfNeeded();

 signals:
  void activeChanged();
  // A new picture is in the camera's target.
  void rendered();

 private:
  StudioCanvas canvas_;
  StudioCamera camera_;
  bool active_ = false;  // open only once a photo is started
  FrameClock* clock_ = nullptr;  // the platform's clock when made; must outlive the studio
  int renderHook_ = 0;
};

}  // namespace halvane
