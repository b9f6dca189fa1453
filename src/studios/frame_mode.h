#pragma once

#include "studios/edit_mode.h"

namespace halvane {

class StudioFrame;

// "Color Frame": the frame step, drawn by its shader with nothing to bake, then the publish step.
class FrameMode final : public EditMode {
 public:
  explicit FrameMode(StudioFrame& frame) : frame_(frame) {}

  void StartPhoto() override;
  void StartFromBack() override;
  void End() override;
  ImagePtr HandOverFinalPicture() override;
  void TakeRecipe(PublishRecipe& recipe) const override;
  void StartFromRecipe(const Recipe& recipe) override;
  QString PhotoName() const override;

 private:
  StudioFrame& frame_;
};

}  // namespace halvane
