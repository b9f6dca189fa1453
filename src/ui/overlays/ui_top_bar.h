#pragma once

#include <functional>

#include "ui/scene_object.h"
#include "ui/widgets/button.h"
#include "ui/widgets/label.h"

namespace halvane {

// The top bar of the editing screens: back button, title, next button and its caption.
class UITopBar : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* backButton MEMBER backButton CONSTANT)
  Q_PROPERTY(halvane::Button* nextButton MEMBER nextButton CONSTANT)
  Q_PROPERTY(halvane::Label* title MEMBER title CONSTANT)
  Q_PROPERTY(halvane::Label* nextText MEMBER nextText CONSTANT)
 public:
  explicit UITopBar(QObject* parent = nullptr)
      : SceneObject(parent), backButton(new Button(this)), nextButton(new Button(this)), title(new Label(this)),
        nextText(new Label(this)) {}

  void Init() { Hide(); }
  void Hide() { SetActive(false); }
  // Sets the bar for a screen: its title, the next caption, and the one handler of each button.
  void ShowTitle(bool isBeginning, const QString& titleString, const QString& nextString,
                 std::function<void()> backCallback, std::function<void()> nextCallback) {
    backButton->onClick().RemoveAll();
    nextButton->onClick().RemoveAll();
    backButton->SetActive(!isBeginning);
    backButton->onClick().Add(std::move(backCallback));
    nextButton->onClick().Add(std::move(nextCallback));
    title->SetText(titleString);
    nextText->SetText(nextString);
    SetActive(true);
  }

  Button* const backButton;
  Button* const nextButton;
  Label* const title;
  Label* const nextText;
};

}  // namespace halvane
