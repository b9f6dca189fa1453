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

void DesktopCameraService::TakePicture(int, std::function<void(const QString& path)> done) {
  if (QMediaDevices::videoInputs().isEmpty())
    qCInfo(lcPlatform, "Camera: no camera on this machine; the intake ends as a cancel");
  else
    qCInfo(lcPlatform, "Camera: capture is not available on the desktop yet; the intake ends as a cancel");
  if (!done) return;
  PostToMainThread([done = std::move(done)] { done(QString()); });
}

}  // namespace halvane
