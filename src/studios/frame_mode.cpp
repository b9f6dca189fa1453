#include "studios/frame_mode.h"

#include "studios/studio_frame.h"
#include "studios/studio_publish.h"

namespace halvane {

void FrameMode::StartPhoto() { frame_.StartPhoto(); }
void FrameMode::StartFromBack() { frame_.StartFromBack(); }
void FrameMode::End() { frame_.End(); }
ImagePtr FrameMode::HandOverFinalPicture() { return frame_.HandOverFinalPicture(); }
QString FrameMode::PhotoName() const { return frame_.GetOriginalPhotoName(); }

void FrameMode::TakeRecipe(PublishRecipe& r) const {
  Recipe& e = r.edit;
  e.mode = RecipeMode::Frame;
  e.cleanEdges = false;
  r.heldPhoto = frame_.Photo();
  if (const FrameDefinitionPtr& current = frame_.CurrentFrame()) {
    r.framePicture = current->FrameTexture();
    r.frameRepeat = current->Repeats;
    e.frame.name = current->FrameName.toStdString();
  }
  e.frame.offset = frame_.Offset();
  e.frame.scale = frame_.Size().x;
  e.frame.swapped = frame_.IsSwapped();
}

}  // namespace halvane
