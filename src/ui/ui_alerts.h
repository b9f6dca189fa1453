#pragma once

#include <QString>
#include <functional>

#include "ui/scene_object.h"

namespace halvane {

// A yes/no callback: true for the accept button, false for cancel.
using YesNoCallback = std::function<void(bool)>;

// The one confirmation dialog. It holds one callback at a time: a new message replaces it, answering
// does not clear it, and the callback runs before the dialog hides.
class UIAlerts : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // The message, rich text; changes with each ShowConfirmation.
  Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationChanged)
  // Whether the dialog is up.
  Q_PROPERTY(bool confirmationShowing READ confirmationShowing NOTIFY confirmationChanged)
  // Whether the dialog offers a cancel button besides accept.
  Q_PROPERTY(bool hasCancelButton READ hasCancelButton NOTIFY confirmationChanged)
 public:
  using SceneObject::SceneObject;

  void Init();
  void ShowConfirmation(const QString& confirmationString, YesNoCallback callback, bool hasCancelButton);
  Q_INVOKABLE void OnAcceptConfirmation();
  Q_INVOKABLE void OnCancelConfirmation();
  void HideConfirmation();

  QString confirmationText() const { return text_; }
  bool confirmationShowing() const { return showing_; }
  bool hasCancelButton() const { return hasCancel_; }

 signals:
  void confirmationChanged();

 private:
  QString text_;
  YesNoCallback callback_;
  bool hasCancel_ = true;
  bool showing_ = false;
};

}  // namespace halvane
