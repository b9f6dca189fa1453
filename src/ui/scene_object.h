#pragma once

#include <QtQml/qqmlregistration.h>

#include "platform/routine.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A screen or overlay: a panel that runs routines on `clock` (a screen that runs none may have
// none). Its routines stop when it hides, and it starts none while hidden. QML shows it with `visible: <object>.active`.
// Subclasses name it `halvane::SceneObject` in full: QML's type registrar loses an unqualified base
// and, with it, the `active` property.
class SceneObject : public halvane::Panel, public RoutineOwner {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  // The width of the canvas screens lay out on, in layout units (qml/Main.qml's).
  static constexpr float kScreenWidth = 1080.f;

  explicit SceneObject(QObject* parent = nullptr, bool shown = true, FrameClock* clock = nullptr)
      : Panel(parent, shown), RoutineOwner(clock) {
    connect(this, &Panel::activeChanged, this, [this] { SetRoutinesActive(Panel::active()); });
  }
  bool IsActive() const { return active(); }
};

}  // namespace halvane
