#pragma once

#include <functional>

#include "platform/input.h"

namespace halvane {

// Scripted input: PressEscape is a press of the back key, heard at once.
class FakeInput : public IInput {
 public:
  void SetBackKeyListener(std::function<void()> listener) override { backKey_ = std::move(listener); }
  void PressEscape() {
    if (backKey_) backKey_();
  }

 private:
  std::function<void()> backKey_;
};

}  // namespace halvane
