#pragma once

#include "ui/scene_object.h"

namespace halvane {

// The loading overlay: up while the flow changes steps. It catches taps, so nothing under it can be
// pressed during a transition.
class UILoading : public halvane::SceneObject {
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
