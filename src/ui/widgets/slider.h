#pragma once

#include <algorithm>
#include <cmath>

#include "ui/widgets/listeners.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A slider between a minimum and a maximum. The value is kept inside them; a change of value,
// from the user, from code or from a new bound, runs the change handlers.
class Slider : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(SliderState)
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(double minimum READ minimum NOTIFY rangeChanged)
  Q_PROPERTY(double maximum READ maximum NOTIFY rangeChanged)
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
  // False greys the slider out: the user cannot move it (code still can).
  Q_PROPERTY(bool interactable READ interactable NOTIFY interactableChanged)
 public:
  using Panel::Panel;

  double minimum() const { return min_; }
  double maximum() const { return max_; }
  double value() const { return value_; }
  float Value() const { return static_cast<float>(value_); }

  void setValue(double v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    emit valueChanged();
    onValueChanged_.Invoke(static_cast<float>(v));
  }
  void SetMinimum(double m) {
    min_ = m;
    max_ = std::max(max_, m);
    emit rangeChanged();
    setValue(value_);
  }
  void SetMaximum(double m) {
    max_ = m;
    min_ = std::min(min_, m);
    emit rangeChanged();
    setValue(value_);
  }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    emit interactableChanged();
  }
  Listeners<float>& onValueChanged() { return onValueChanged_; }
  // The end of a drag by the user, from QML.
  Q_INVOKABLE void slideEnded() { onSlideEnd_.Invoke(); }
  Listeners<>& onSlideEnd() { return onSlideEnd_; }

 signals:
  void rangeChanged();
  void valueChanged();
  void interactableChanged();

 private:
  double min_ = 0.0;
  double max_ = 1.0;
  double value_ = 0.0;
  bool interactable_ = true;
  Listeners<float> onValueChanged_;
  Listeners<> onSlideEnd_;
};

}  // namespace halvane
