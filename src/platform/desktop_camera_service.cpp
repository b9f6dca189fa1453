/*
 * Grants camera permission at once and leaves taking the picture to a capture function the app
 * installs. Answers made here are posted to the main thread, so a caller's callback never runs
 * inside its own call. A missing camera is checked before the capture function.
 */
#include "platform/desktop_camera_service.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include "platform/log.h"
#include "platform/post.h"

namespace halvane {

void DesktopCameraService::RequestPermission(std::function<void(PermissionState)> done) {
  if (!done) return;
  PostToMainThread([done = std::move(done)] { done(PermissionState::Granted); });
}

void DesktopCameraService::OpenSettings() {
  qCInfo(lcPlatform, "Camera: a desktop has no permission settings to open");
}

bool DesktopCameraService::HasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

void DesktopCameraService::TakePicture(int, std::function<void(const QString& path)> done) {
  // The size limit applies when the picture is loaded; the camera saves what it takes.
  if (QMediaDevices::videoInputs().isEmpty()) {
    qCInfo(lcPlatform, "Camera: no camera on this machine; the intake ends as a cancel");
  } else if (capture_) {
    // From here the capture function owns the callback and decides when it runs; nothing is posted
    // on this path.
    capture_(std::move(done));
    return;
  } else {
    qCInfo(lcPlatform, "Camera: no capture view in this app; the intake ends as a cancel");
  }
  if (done) PostToMainThread([done = std::move(done)] { done(QString()); });
}

}  // namespace halvane
