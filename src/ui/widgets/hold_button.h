#pragma once

#include <functional>

#include "platform/pointer_area.h"
#include "ui/widgets/button.h"

namespace halvane {

class FrameClock;

// A button that repeats its action while held: once at the press, then once every frame until the
// finger lifts, with no first delay. The frame clock runs only while it is held. QML: `PointerArea { handler: holdButton }`.
class HoldButton : public halvane::Button, public IPointerHandler {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
 public:
  // Repeats on `clock`'s frames; with none, only at the press.
  explicit HoldButton(FrameClock* clock, QObject* parent = nullptr);
  ~HoldButton() override;

  void Init(std::function<void()> _OnHold) { OnHold = std::move(_OnHold); }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  // The per-frame part.
  void Update();

  std::function<void()> OnHold;
  bool isPressing = false;

 private:
  FrameClock* clock_ = nullptr;
  int hook_ = 0;
};

}  // namespace halvane
