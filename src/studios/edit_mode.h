#pragma once

#include <QString>

#include "core/image.h"

namespace halvane {

class PhotoStudio;
class RawImageView;
struct PublishRecipe;
struct Recipe;

// One edit mode: what the flow and the publish step ask of a mode, whichever it is. Each mode is
// one implementation (splash_mode.h, swap_mode.h, frame_mode.h), registered once in the ModeTable
// the composition root fills; nothing above it asks which mode it is.
class EditMode {
 public:
  virtual ~EditMode() = default;
  // The mode's step opens on the photo the flow holds.
  virtual void StartPhoto() = 0;
  // Back to the mode's step from the one after it.
  virtual void StartFromBack() = 0;
  // The mode's step closes (on to the next step, or back to the start screen).
  virtual void End() = 0;
  // The studio whose bake runs on a worker before the step after this one opens; null for none.
  virtual PhotoStudio* BakeOnNext() const { return nullptr; }
  // True when the manual brush step comes between this mode's step and the publish step.
  virtual bool HasManualStep() const { return false; }
  // The finished picture for the publish step, handed over on the GPU; null when there is none.
  virtual ImagePtr HandOverFinalPicture() = 0;
  // The mode's part of the save's recipe: the edit's mode fields, the photo as the studio holds it
  // (not copied) and the pictures the edit names.
  virtual void TakeRecipe(PublishRecipe& recipe) const = 0;
  // The mode's step opens on the photo the flow holds with the edit `recipe` holds, as TakeRecipe
  // took it, and everything in it editable (the manual step's strokes into its undo list). A recipe
  // of another mode opens the step afresh.
  virtual void StartFromRecipe(const Recipe& recipe) = 0;
  // The name of the photo the mode edits, for the save's file name; empty for none of its own.
  virtual QString PhotoName() const = 0;
  // Whether the mode's step holds work that going back to the start screen would lose.
  virtual bool HasEditToLose() const { return false; }
};

// A step's screen as the flow opens and closes it; the composition root binds it to the screen.
class StepScreen {
 public:
  virtual ~StepScreen() = default;
  virtual void Show() = 0;
  virtual void ShowFromBack() = 0;
  // Shows the step on a photo its mode's unit opened by StartFromRecipe: the screen's own controls
  // (the filter rows, the chosen frame) as the recipe has them.
  virtual void ShowFromRecipe(const Recipe& recipe) = 0;
  virtual void Hide() = 0;
  // The image view the scene made for the screen.
  virtual void SetView(RawImageView* view) = 0;
};

}  // namespace halvane
