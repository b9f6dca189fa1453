#pragma once

#include <QString>

#include "platform/camera_service.h"

namespace halvane {

// A scripted camera. RequestPermission answers the scripted answer (Granted unless set) and that
// answer becomes the permission state. TakePicture answers the set path ("" is a cancel).
// Answers arrive synchronously, inside the call, unless SetQueued(true): then they run later from
// the main thread's event loop, as the real services answer.
class FakeCameraService : public ICameraService {
 public:
  void SetQueued(bool queued) { queued_ = queued; }
  void SetPermission(PermissionState state) { permission_ = state; }
  void SetRequestAnswer(PermissionState answer) { requestAnswer_ = answer; }
  void SetCanOpenSettings(bool can) { canOpenSettings_ = can; }
  void SetPicturePath(const QString& path) { picturePath_ = path; }
  void SetHasCamera(bool has) { hasCamera_ = has; }
  bool HasCamera() override { return hasCamera_; }

  int PermissionRequestCount() const { return requestCount_; }
  int OpenSettingsCount() const { return openSettingsCount_; }
  int TakePictureCount() const { return takeCount_; }
  int LastMaxSide() const { return lastMaxSide_; }

  PermissionState CheckPermission() override { return permission_; }
  void RequestPermission(std::function<void(PermissionState)> done) override;
  bool CanOpenSettings() override { return canOpenSettings_; }
  void OpenSettings() override { ++openSettingsCount_; }
  void TakePicture(int maxSide, std::function<void(const QString& path)> done) override;

 private:
  void Answer(std::function<void()> call) const;

  bool queued_ = false;
  PermissionState permission_ = PermissionState::Granted;
  PermissionState requestAnswer_ = PermissionState::Granted;
  bool canOpenSettings_ = true;
  bool hasCamera_ = true;
  QString picturePath_;

  int requestCount_ = 0;
  int openSettingsCount_ = 0;
  int takeCount_ = 0;
  int lastMaxSide_ = 0;
};

}  // namespace halvane
