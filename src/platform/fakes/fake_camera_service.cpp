/*
 * Counts each request and passes a scripted value to the callback through Answer, at once or
 * posted. The value is captured at the request, so changing the script later doesn't alter a
 * queued answer.
 */
#include "platform/fakes/fake_camera_service.h"

#include "platform/post.h"

namespace halvane {

void FakeCameraService::Answer(std::function<void()> call) const {
  if (queued_)
    PostToMainThread(std::move(call));
  else
    call();
}

void FakeCameraService::RequestPermission(std::function<void(PermissionState)> done) {
  ++requestCount_;
  // Changes before the callback runs, even when the answer is queued.
  permission_ = requestAnswer_;
  if (done) Answer([done = std::move(done), answer = requestAnswer_] { done(answer); });
}

void FakeCameraService::TakePicture(int maxSide, std::function<void(const QString& path)> done) {
  ++takeCount_;
  lastMaxSide_ = maxSide;
  if (done) Answer([done = std::move(done), path = picturePath_] { done(path); });
}

}  // namespace halvane
