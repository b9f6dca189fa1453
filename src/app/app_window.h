#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

#include "platform/services.h"
#include "render/studio_camera.h"
#include "render/studio_canvas.h"

namespace halvane {

class DesktopAppServices;
class FrameClock;
class QtInput;
class RawImageView;
class Registry;

// The desktop application: picks the platform's desktop services, loads the scene, runs the frame
// clock and shows the built-in picture through the GPU layer.
class AppWindow : public QObject {
  Q_OBJECT
 public:
  explicit AppWindow(QObject* parent = nullptr);
  ~AppWindow() override;

  // Loads the scene and starts the clock; false (with an error line) when the window cannot open.
  bool Start();
  QQuickWindow* Window() const { return window_; }
  FrameClock& Clock() { return *clock_; }
  const Services& AppServices() const { return services_; }
  // The picture the start-up shows; null when it could not be loaded.
  const ImagePtr& BuiltInPicture() const { return picture_; }

 private:
  void OnViewAttached(const QString& name, RawImageView* view);
  void RenderFrame();

  Services services_;
  Services previous_;
  std::unique_ptr<FrameClock> clock_;
  std::unique_ptr<QtInput> input_;
  std::unique_ptr<DesktopAppServices> app_;
  std::unique_ptr<IPreferenceStore> preferences_;
  std::unique_ptr<IImageLoader> images_;
  std::unique_ptr<IGalleryService> gallery_;
  std::unique_ptr<ICameraService> camera_;
  std::unique_ptr<IShareService> share_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;

  ImagePtr picture_;
  StudioCanvas canvas_;
  StudioCamera previewCamera_;
  QPointer<RawImageView> preview_;
};

}  // namespace halvane
