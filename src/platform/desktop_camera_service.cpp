#include "platform/desktop_camera_service.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include "platform/log.h"

namespace halvane {

void DesktopCameraService::RequestPermission(std::function<void(PermissionState)> done) {
  if (!done) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [done = std::move(done)] { done(PermissionState::Granted); },
      Qt::QueuedConnection);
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
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [done = std::move(done)] { done(QString()); }, Qt::QueuedConnection);
}

}  // namespace halvane
