#pragma once

#include <vector>

#include "platform/input.h"

namespace halvane {

// Scripted input: set what the next latched frame holds; LatchFrame makes it current and
// clears the one-frame events (Escape, wheel). Touches stay down until released.
class FakeInput : public IInput {
 public:
  // Puts a finger down or moves it; its movement is taken against the last latched frame.
  void SetTouch(int id, Vec2 position);
  void ReleaseTouch(int id);
  void ReleaseAll() { pending_.clear(); }
  void PressEscape() { escapePending_ = true; }
  void Wheel(float steps) { wheelPending_ += steps; }
  void SetPointer(Vec2 position) { pointer_ = position; }

  int TouchCount() const override { return static_cast<int>(frame_.size()); }
  TouchPoint GetTouch(int index) const override;
  bool EscapeDown() const override { return escape_; }
  float WheelSteps() const override { return wheel_; }
  Vec2 PointerPosition() const override { return pointer_; }
  void LatchFrame() override;

 private:
  std::vector<TouchPoint> pending_;  // positions only
  std::vector<TouchPoint> frame_;
  bool escapePending_ = false;
  bool escape_ = false;
  float wheelPending_ = 0.f;
  float wheel_ = 0.f;
  Vec2 pointer_;
};

}  // namespace halvane
