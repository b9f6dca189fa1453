#pragma once

#include <functional>

#include "core/vec2.h"

namespace halvane {

// A pointer event on a user-interface element. Screen pixels, origin bottom-left, y up.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  // movement since the previous event of the same pointer
};

// Two fingers on an element, as they moved since the previous event of the same pinch. Screen
// pixels, origin bottom-left, y up.
struct PinchEvent {
  Vec2 centre;          // midway between the fingers now
  Vec2 previousCentre;  // midway between them at the previous event
  float distance = 0.f;          // between the fingers now
  float previousDistance = 0.f;  // between them at the previous event
  // How much farther apart the fingers are than at the previous event (above 1: apart).
  float Ratio() const { return previousDistance > 0.f ? distance / previousDistance : 1.f; }
};

// Mouse-wheel steps over an element (positive away from the user) and where the pointer is.
struct WheelEvent {
  Vec2 position;
  float steps = 0.f;
};

// The keys the platform gives beyond the screens' own controls: Escape, Android's back key.
class IInput {
 public:
  virtual ~IInput() = default;
  // `listener` hears each press of the back key (Escape on a desktop), as it happens; one listener,
  // an empty one stops.
  virtual void SetBackKeyListener(std::function<void()> listener) = 0;
};

}  // namespace halvane
