#pragma once

#include <vector>

#include "core/vec2.h"

namespace halvane {

// One finger on the screen, as latched for the current frame. Screen pixels, origin bottom-left, y up.
struct TouchPoint {
  int id = 0;
  Vec2 position;
  Vec2 deltaPosition;  // movement since the last frame
};

// A pointer event on a user-interface element. Screen pixels, origin bottom-left, y up.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  // movement since the previous event of the same pointer
};

// Per-frame input. Values change only when the frame clock latches a new frame.
class IInput {
 public:
  virtual ~IInput() = default;
  virtual int TouchCount() const = 0;
  virtual TouchPoint GetTouch(int index) const = 0;
  // True in the one frame in which the Escape key (Android's back key) went down.
  virtual bool EscapeDown() const = 0;
  // Mouse-wheel steps this frame (positive away from the user) and where the pointer is.
  virtual float WheelSteps() const = 0;
  virtual Vec2 PointerPosition() const = 0;
  // Takes what arrived since the last frame as this frame's input.
  virtual void LatchFrame() = 0;
};

}  // namespace halvane
