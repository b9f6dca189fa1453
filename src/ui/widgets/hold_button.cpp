/*
 * Runs OnHold at the press, then from a frame hook that stays registered for the button's life and
 * acts only while isPressing.
 */
#include "ui/widgets/hold_button.h"

#include "platform/frame_clock.h"

namespace halvane {

HoldButton::HoldButton(FrameClock* clock, QObject* parent) : Button(parent), clock_(clock) {
  if (clock_) hook_ = clock_->AddUpdate([this](double) { Update(); });
}

HoldButton::~HoldButton() {
  if (clock_) {
    // The hook captures this, so it must go before the button does.
    clock_->Remove(hook_);
    clock_->Release(this);
  }
}

void HoldButton::OnPointerDown(const PointerEvent&) {
  if (OnHold) OnHold();
  isPressing = true;
  if (clock_ && OnHold) clock_->Hold(this);
}

void HoldButton::OnPointerUp(const PointerEvent&) {
  isPressing = false;
  if (clock_) clock_->Release(this);
}

void HoldButton::Update() {
  if (isPressing && OnHold) OnHold();
}

}  // namespace halvane
