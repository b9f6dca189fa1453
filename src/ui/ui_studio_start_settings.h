#pragma once

#include "ui/scene_object.h"

namespace halvane {

// The start screen's settings section: how far above the finger the manual brush paints.
// For now it shows and hides; its controls come with their own step.
class UIStudioStart_Settings : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  explicit UIStudioStart_Settings(QObject* parent = nullptr) : SceneObject(parent, false) {}
  void Init() {}
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
};

}  // namespace halvane
