#pragma once

#include "ui/widgets/listeners.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A button's state: shown (active), pressable (interactable), and its click handlers.
// QML: `visible: b.active; enabled: b.interactable; onClicked: b.click()`.
class Button : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ButtonState)
  QML_UNCREATABLE("made by the screens")
  // False greys the button out and ignores clicks.
  Q_PROPERTY(bool interactable READ interactable NOTIFY interactableChanged)
 public:
  using Panel::Panel;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    emit interactableChanged();
  }

  Listeners<>& onClick() { return onClick_; }
  // A press by the user; ignored while hidden or not interactable.
  Q_INVOKABLE void click() {
    if (active() && interactable_) onClick_.Invoke();
  }

 signals:
  void interactableChanged();

 private:
  bool interactable_ = true;
  Listeners<> onClick_;
};

}  // namespace halvane
