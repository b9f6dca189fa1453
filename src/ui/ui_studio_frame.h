#pragma once

#include "ui/ui_overlay.h"

namespace halvane {

// The "Color Frame" screen. For now it shows and hides as a whole.
class UIStudioFrame : public halvane::UIOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using UIOverlay::UIOverlay;
  void ShowFromBack() { Show(); }
};

}  // namespace halvane
