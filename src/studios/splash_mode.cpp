#include "studios/splash_mode.h"

#include "studios/studio_manual.h"
#include "studios/studio_publish.h"
#include "studios/studio_splash.h"

namespace halvane {

void SplashMode::StartPhoto() { splash_.StartPhoto(); }
void SplashMode::StartFromBack() { splash_.StartFromBack(); }
void SplashMode::End() { splash_.End(); }
PhotoStudio* SplashMode::BakeOnNext() const { return &splash_; }
ImagePtr SplashMode::HandOverFinalPicture() { return manual_.HandOverFinalPicture(); }
QString SplashMode::PhotoName() const { return splash_.GetOriginalPhotoName(); }

void SplashMode::TakeRecipe(PublishRecipe& r) const {
  Recipe& e = r.edit;
  e.mode = RecipeMode::Splash;
  r.heldPhoto = splash_.GetOriginalTexture();
  e.cleanEdges = splash_.CleanEdges();
  e.filters = splash_.LastKeptColors();
  e.grey = splash_.GreyStrength();
  const ManualEdit& edit = manual_.Edit();
  e.strokes.drawnWidth = edit.Width();
  e.strokes.drawnHeight = edit.Height();
  for (const BrushStroke& s : edit.Applied()) e.strokes.list.push_back(RelativeStroke(s, edit.Width(), edit.Height()));
}

// Strokes made in the manual step and kept for this photo count as much as the colours.
bool SplashMode::HasEditToLose() const {
  return !splash_.LastKeptColors().empty() || manual_.HasStrokesOn(splash_.GetOriginalTexture());
}

}  // namespace halvane
