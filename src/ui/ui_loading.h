#pragma once

#include "ui/ui_overlay.h"

namespace halvane {

// The loading overlay: up while the flow changes steps. It catches taps, so nothing under it can be
// pressed during a transition.
class UILoading : public halvane::UIOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using UIOverlay::UIOverlay;
};

}  // namespace halvane
