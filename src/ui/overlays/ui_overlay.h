#pragma once

#include "ui/scene_object.h"

namespace halvane {

// An overlay shown and hidden as a whole, hidden from start-up.
class UIOverlay : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using SceneObject::SceneObject;
  void Init() { Hide(); }
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
};

}  // namespace halvane
