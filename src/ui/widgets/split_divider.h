#pragma once

#include <cmath>

#include "ui/widgets/panel.h"

namespace halvane {

// The before/after divider over a photo: shown while the split is on (Panel's active), its line
// at `position` across the photo's area. The screen moves it; QML only draws it.
class SplitDivider : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(SplitDividerState)
  QML_UNCREATABLE("made by the screens")
  // The line's place as a share of the photo area's width from its left, 0..1; the screen keeps it
  // on the part of the photo that shows. Changes with a drag, a turn or a zoom that moves the photo.
  Q_PROPERTY(double position READ position NOTIFY positionChanged)
  // True while a finger holds the divider.
  Q_PROPERTY(bool held READ held NOTIFY heldChanged)
 public:
  using Panel::Panel;

  double position() const { return position_; }
  void SetPosition(double p) {
    if (std::abs(p - position_) < 1e-9) return;
    position_ = p;
    emit positionChanged();
  }
  bool held() const { return held_; }
  void SetHeld(bool h) {
    if (h == held_) return;
    held_ = h;
    emit heldChanged();
  }

 signals:
  void positionChanged();
  void heldChanged();

 private:
  double position_ = 0.5;
  bool held_ = false;
};

}  // namespace halvane
