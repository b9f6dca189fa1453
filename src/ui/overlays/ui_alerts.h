#pragma once

#include <QString>
#include <functional>

#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/panel.h"

namespace halvane {

// A yes/no callback: true for the accept button, false for cancel.
using YesNoCallback = std::function<void(bool)>;

// The widgets and the pending callback of one dialog.
class DialogPack : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Panel* dialogObject MEMBER dialogObject CONSTANT)
  Q_PROPERTY(halvane::Label* dialogText MEMBER dialogText CONSTANT)
  Q_PROPERTY(halvane::Button* acceptButton MEMBER acceptButton CONSTANT)
  Q_PROPERTY(halvane::Button* cancelButton MEMBER cancelButton CONSTANT)
 public:
  explicit DialogPack(QObject* parent = nullptr)
      : QObject(parent), dialogObject(new Panel(this, false)), dialogText(new Label(this)),
        acceptButton(new Button(this)), cancelButton(new Button(this)) {}

  Panel* const dialogObject;
  Label* const dialogText;
  Button* const acceptButton;
  Button* const cancelButton;
  YesNoCallback callback;
};

// The one confirmation dialog. It holds one callback at a time: a new message replaces it, answering
// does not clear it, and the callback runs before the dialog hides (unless it showed a new message).
class UIAlerts : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::DialogPack* confirmation MEMBER confirmation CONSTANT)
 public:
  explicit UIAlerts(QObject* parent = nullptr) : SceneObject(parent), confirmation(new DialogPack(this)) {}

  void Init();
  void ShowConfirmation(const QString& confirmationString, YesNoCallback _callback, bool hasCancelButton);
  void OnAcceptConfirmation();
  void OnCancelConfirmation();
  void HideConfirmation() { confirmation->dialogObject->SetActive(false); }
  // The back key on an open dialog: its cancel answer where it has a cancel button, else it only
  // closes. False when no dialog is open.
  bool CloseTop();

  // Shorthands for tests and the flow.
  bool IsShowingConfirmation() const { return confirmation->dialogObject->active(); }
  QString ConfirmationText() const { return confirmation->dialogText->text(); }

  DialogPack* const confirmation;

 private:
  void Answer(bool yes);
  // Counts the messages shown, so an answer can tell whether its callback showed another.
  unsigned shown_ = 0;
};

}  // namespace halvane
