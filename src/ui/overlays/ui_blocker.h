#pragma once

#include "ui/overlays/ui_overlay.h"

namespace halvane {

// The input blocker: an overlay that catches every tap while shown. Hidden at start-up.
class UIBlocker : public halvane::UIOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
 public:
  using UIOverlay::UIOverlay;
};

}  // namespace halvane
