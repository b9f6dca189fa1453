#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "platform/routine.h"

namespace halvane {

// A screen or overlay: shown while active. Its routines stop when it hides, and it starts none
// while hidden. QML shows it with `visible: <object>.active`.
// Subclasses name it `halvane::SceneObject` in full: QML's type registrar loses an unqualified base
// and, with it, the `active` property.
class SceneObject : public QObject, public RoutineOwner {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // True while shown; changes with SetActive.
  Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
 public:
  explicit SceneObject(QObject* parent = nullptr) : QObject(parent) {}

  bool IsActive() const { return active_; }
  void SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    SetRoutinesActive(active);
    emit activeChanged();
  }

 signals:
  void activeChanged();

 private:
  bool active_ = true;
};

}  // namespace halvane
