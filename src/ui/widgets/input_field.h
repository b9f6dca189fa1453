#pragma once

#include <QString>

#include "ui/widgets/listeners.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A text field; every change of its text runs the change handlers.
class InputField : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(InputFieldState)
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
 public:
  using Panel::Panel;
  QString text() const { return text_; }
  void setText(const QString& t) {
    if (text_ == t) return;
    text_ = t;
    emit textChanged();
    onValueChanged_.Invoke(t);
  }
  Listeners<QString>& onValueChanged() { return onValueChanged_; }

 signals:
  void textChanged();

 private:
  QString text_;
  Listeners<QString> onValueChanged_;
};

}  // namespace halvane
