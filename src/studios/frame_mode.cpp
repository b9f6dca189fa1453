/*
 * Passes the flow's calls on to the frame studio, and turns that studio's state into a recipe and
 * back. A recipe records its frame by name, so reopening depends on the available frames still
 * including one with exactly that name.
 */
#include "studios/frame_mode.h"

#include "studios/studio_frame.h"
#include "platform/log.h"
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
  // With no frame chosen, the picture, repeat flag and name stay as the caller passed them;
  // offset, scale and swap are written regardless.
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

namespace halvane {

// TakeRecipe's inverse, field for field; the screen then takes the frame, place and size from the studio.
void FrameMode::StartFromRecipe(const Recipe& e) {
  // Opening the photo first means both early returns below still leave the step open, just without
  // the saved edit.
  frame_.StartPhoto();
  if (e.mode != RecipeMode::Frame) return;
  const QString name = QString::fromStdString(e.frame.name);
  FrameDefinitionPtr chosen;
  // There is no break, so if two frames share the name, the last one wins.
  for (const FrameDefinitionPtr& f : frame_.AvailableFrames())
    if (f && f->FrameName == name) chosen = f;
  if (!chosen) {
    qCWarning(lcStudio).noquote() << "FrameMode: no frame" << name << "to reopen the edit on";
    return;
  }
  frame_.InitNewFrame(chosen);
  frame_.SetScale(e.frame.scale);
  frame_.SetOffset(e.frame.offset);
  frame_.SetSwapColorAreas(e.frame.swapped);
}

}  // namespace halvane
