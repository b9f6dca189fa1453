#pragma once

#include "ui/widgets/listeners.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A switch that is on while held and stays flipped when tapped: a press turns it on at once;
// lifting the finger after a long press (the toolkit's press-and-hold, `hold()`) or a cancelled
// press puts it back as it was before the press, lifting it after a tap leaves it flipped. Every
// change of isOn runs the change handlers.
class HoldToggle : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(HoldToggleState)
  QML_UNCREATABLE("made by the screens")
  // On while held, or once tapped until tapped again (or turned off by the screen).
  Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
 public:
  using Panel::Panel;
  bool isOn() const { return isOn_; }
  // From code: no press is under way any more.
  void setIsOn(bool on) {
    pressing_ = false;
    Set(on);
  }
  Q_INVOKABLE void press() {
    before_ = isOn_;
    pressing_ = true;
    held_ = false;
    Set(true);
  }
  Q_INVOKABLE void hold() {
    if (pressing_) held_ = true;
  }
  Q_INVOKABLE void release() {
    if (!pressing_) return;
    pressing_ = false;
    Set(held_ ? before_ : !before_);
  }
  Q_INVOKABLE void cancel() {
    if (!pressing_) return;
    pressing_ = false;
    Set(before_);
  }
  Listeners<bool>& onValueChanged() { return onValueChanged_; }

 signals:
  void isOnChanged();

 private:
  void Set(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    emit isOnChanged();
    onValueChanged_.Invoke(on);
  }
  bool isOn_ = false;
  bool before_ = false;
  bool pressing_ = false;
  bool held_ = false;
  Listeners<bool> onValueChanged_;
};

}  // namespace halvane
