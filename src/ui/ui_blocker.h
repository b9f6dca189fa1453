#pragma once

#include "ui/scene_object.h"

namespace halvane {

// The input blocker: an overlay that catches every tap while shown. Hidden at start-up.
class UIBlocker : public halvane::SceneObject {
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
