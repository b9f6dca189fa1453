#pragma once

#include "studios/studio_links.h"

namespace halvane {

class SettingsManager;
class UIController;
class ViewPictures;

// What a screen may reach beyond itself: what a studio may (StudioLinks), the other screens and
// overlays through the screen registry, the user's settings and the set of view pictures. The
// app's composition root owns the one set and fills it as it makes each object; a screen keeps a
// reference and looks up at the time of use. A test fills only what it builds; a missing part is
// null.
struct ScreenLinks : StudioLinks {
  UIController* ui = nullptr;
  SettingsManager* settings = nullptr;
  // Where image views publish the pictures QML shows.
  ViewPictures* pictures = nullptr;
};

}  // namespace halvane
