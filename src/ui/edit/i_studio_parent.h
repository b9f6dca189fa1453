#pragma once

#include <optional>

#include "core/color.h"
#include "core/vec2.h"
#include "platform/input.h"

namespace halvane {

// What an editing screen offers its image pointer catcher and its suggestion swatches.
class IStudioParent {
 public:
  virtual ~IStudioParent() = default;
  virtual void OnStudioPointerDown(const PointerEvent& e) = 0;
  // The pointer moved while down; it may have left the catcher's rectangle.
  virtual void OnStudioDrag(const PointerEvent& e) = 0;
  virtual void OnStudioPointerUp(const PointerEvent& e) = 0;
  // Two fingers moved on the image; the pinch ended; the wheel turned over the image.
  virtual void OnStudioPinch(const PinchEvent&) {}
  virtual void OnStudioPinchEnd() {}
  virtual void OnStudioWheel(const WheelEvent&) {}
  // A second tap soon after the first, near it.
  virtual void OnStudioDoubleTap(const PointerEvent&) {}
  // Sends the screen's filters to its studio.
  virtual void ProcessColors() = 0;
  virtual void AddNewColorBox(const Color& c) = 0;
  // The same for a colour found at `touched` (relative to the photo, from its top-left), when known.
  virtual void AddNewColorBoxAt(const Color& c, std::optional<Vec2> touched) {
    (void)touched;
    AddNewColorBox(c);
  }
};

}  // namespace halvane
