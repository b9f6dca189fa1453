#pragma once

#include "platform/camera_service.h"

namespace halvane {

// The camera on a desktop. Permission is always granted and there is no settings page. With no
// camera on the machine, TakePicture logs why and answers "" (cancelled), queued on the main
// thread; otherwise the app's capture view (SetCapture) takes the picture.
class DesktopCameraService : public ICameraService {
 public:
  using Capture = std::function<void(std::function<void(const QString& path)> done)>;

  PermissionState CheckPermission() override { return PermissionState::Granted; }
  void RequestPermission(std::function<void(PermissionState)> done) override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override;
  bool HasCamera() override;
  void TakePicture(int maxSide, std::function<void(const QString& path)> done) override;
  void SetCapture(Capture capture) { capture_ = std::move(capture); }

 private:
  Capture capture_;
};

}  // namespace halvane
