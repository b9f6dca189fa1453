#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace halvane {

// A part of a screen that is shown or hidden as a whole (QML: `visible: panel.active`).
// The widget states are named <Widget>State in QML, beside the Quick Controls they drive; subclasses
// name their base in full (`halvane::Panel`) so QML's type registrar keeps its properties.
class Panel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(PanelState)
  QML_UNCREATABLE("made by the screens")
  // Shown while true; changes with SetActive.
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
 public:
  explicit Panel(QObject* parent = nullptr, bool active = true) : QObject(parent), active_(active) {}
  bool active() const { return active_; }
  void SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
  }

 signals:
  void activeChanged();

 private:
  bool active_ = true;
};

}  // namespace halvane
