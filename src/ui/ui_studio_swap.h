#pragma once

#include "ui/ui_overlay.h"

namespace halvane {

// The "Swap Color" screen. For now it shows and hides as a whole.
class UIStudioSwap : public halvane::UIOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using UIOverlay::UIOverlay;
  void ShowFromBack() { Show(); }
};

}  // namespace halvane
