#pragma once

#include "ui/widgets/listeners.h"
#include "ui/widgets/panel.h"

namespace halvane {

// An on/off switch. Setting a new value, from the user or from code, runs the change handlers.
class Toggle : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ToggleState)
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
 public:
  using Panel::Panel;
  bool isOn() const { return isOn_; }
  // From QML when the user flips it, or from code.
  void setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    emit isOnChanged();
    onValueChanged_.Invoke(on);
  }
  Listeners<bool>& onValueChanged() { return onValueChanged_; }

 signals:
  void isOnChanged();

 private:
  bool isOn_ = false;
  Listeners<bool> onValueChanged_;
};

}  // namespace halvane
