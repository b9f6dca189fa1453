#pragma once

#include <vector>

#include "platform/share_service.h"

namespace halvane {

// Records each shared picture as a copy taken at the call, and each shared file's path.
class FakeShareService : public IShareService {
 public:
  // Fails, sharing nothing, while SetFails(true).
  bool ShareImage(const Image& image) override {
    if (fails_) return false;
    shared_.push_back(image.Copy());
    return true;
  }
  bool ShareFile(const QString& path) override {
    if (fails_) return false;
    sharedFiles_.push_back(path);
    return true;
  }
  void SetFails(bool fails) { fails_ = fails; }
  const std::vector<ImagePtr>& SharedImages() const { return shared_; }
  const std::vector<QString>& SharedFiles() const { return sharedFiles_; }

 private:
  std::vector<ImagePtr> shared_;
  std::vector<QString> sharedFiles_;
  bool fails_ = false;
};

}  // namespace halvane
