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

// TakeRecipe's inverse, field for field: the screen gives the studio its rows' filters again.
void SplashMode::StartFromRecipe(const Recipe& e) {
  splash_.StartPhoto();
  if (e.mode != RecipeMode::Splash) return;
  splash_.SetCleanEdges(e.cleanEdges);
  splash_.SetGreyStrength(e.grey);
  splash_.PrepareColorsAsync(e.filters);
  const ImagePtr photo = splash_.GetOriginalTexture();
  if (!photo) return;
  // Strokes in effect, in the order drawn: each one can be undone and then redone.
  ManualEdit edit(photo->Width(), photo->Height());
  for (const RecipeStroke& s : e.strokes.list) edit.Add(PixelStroke(s, photo->Width(), photo->Height()));
  manual_.RestoreEdit(std::move(edit), photo);
}

// Strokes made in the manual step and kept for this photo count as much as the colours.
bool SplashMode::HasEditToLose() const {
  return !splash_.LastKeptColors().empty() || manual_.HasStrokesOn(splash_.GetOriginalTexture());
}

}  // namespace halvane
