#pragma once

#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"
#include "ui/widgets/open_hyperlinks.h"

namespace halvane {

// The info panel: a screen's help text over the screen, sized to the text, with a close button.
class UIInfo : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* closeButton MEMBER closeButton CONSTANT)
  Q_PROPERTY(halvane::OpenHyperlinks* links MEMBER links CONSTANT)
 public:
  // The text's links open with `app`.
  explicit UIInfo(IAppServices* app, QObject* parent = nullptr)
      : SceneObject(parent), infoText(new Label(this)), closeButton(new Button(this)),
        links(new OpenHyperlinks(app, this)) {}

  void Init() {
    Hide();
    closeButton->onClick().Add([this] { OnCancel(); });
  }
  // The panel lays itself out for the new text in the frame it opens (QML sizes it to the text).
  void Show(const QString& infoString) {
    infoText->SetText(infoString);
    SetActive(true);
  }
  void Hide() { SetActive(false); }
  void OnCancel() { Hide(); }

  Label* const infoText;
  Button* const closeButton;
  OpenHyperlinks* const links;
};

}  // namespace halvane
