#pragma once

#include "ui/scene_object.h"

namespace halvane {

// The "Color Frame" screen.
class UIStudioFrame : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using SceneObject::SceneObject;
  void Init() { Hide(); }
  void Show() { SetActive(true); }
  void ShowFromBack() { SetActive(true); }
  void Hide() { SetActive(false); }
};

}  // namespace halvane
