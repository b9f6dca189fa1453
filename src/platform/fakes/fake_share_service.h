#pragma once

#include <vector>

#include "platform/share_service.h"

namespace halvane {

// Records each shared picture as a copy taken at the call.
class FakeShareService : public IShareService {
 public:
  void ShareImage(const Image& image) override { shared_.push_back(image.Copy()); }
  const std::vector<ImagePtr>& SharedImages() const { return shared_; }

 private:
  std::vector<ImagePtr> shared_;
};

}  // namespace halvane
