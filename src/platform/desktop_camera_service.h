#pragma once

#include "platform/camera_service.h"

namespace halvane {

// The camera on a desktop. Permission is always granted and there is no settings page. Capture
// is not built yet: TakePicture logs one line (saying when there is no camera at all) and answers
// "" (cancelled). Answers are queued: they run later from the main thread's event loop.
class DesktopCameraService : public ICameraService {
 public:
  PermissionState CheckPermission() override { return PermissionState::Granted; }
  void RequestPermission(std::function<void(PermissionState)> done) override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override;
  void TakePicture(int maxSide, std::function<void(const QString& path)> done) override;
};

}  // namespace halvane
