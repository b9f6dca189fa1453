/*
 * Holds a text for QML to display; QML can only read it, and C++ changes it through SetText.
 */
#pragma once

#include <QString>

#include "ui/widgets/panel.h"

namespace halvane {

// A text, rich text allowed (bold, links).
class Label : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(LabelState)
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
 public:
  explicit Label(QObject* parent = nullptr, QString text = {}) : Panel(parent), text_(std::move(text)) {}
  QString text() const { return text_; }
  void SetText(const QString& text) {
    // An equal text emits nothing, so bindings don't run again.
    if (text_ == text) return;
    text_ = text;
    emit textChanged();
  }

 signals:
  void textChanged();

 private:
  QString text_;
};

}  // namespace halvane
