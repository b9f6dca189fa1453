#pragma once

#include <QString>
#include <functional>

#include "platform/permission.h"

namespace halvane {

// The device's camera.
class ICameraService {
 public:
  virtual ~ICameraService() = default;

  virtual PermissionState CheckPermission() = 0;
  virtual void RequestPermission(std::function<void(PermissionState)> done) = 0;
  virtual bool CanOpenSettings() = 0;
  virtual void OpenSettings() = 0;
  // Whether the device has a camera at all.
  virtual bool HasCamera() { return true; }

  // Takes one picture, at most maxSide pixels on its longer side; `done` gets the file's path,
  // or an empty string when the user cancelled or no picture could be taken.
  virtual void TakePicture(int maxSide, std::function<void(const QString& path)> done) = 0;
};

}  // namespace halvane
