#pragma once

#include "studios/edit_mode.h"

namespace halvane {

class StudioSwap;

// "Swap Color": the swap step, its filters baked on Next, then the publish step.
class SwapMode final : public EditMode {
 public:
  explicit SwapMode(StudioSwap& swap) : swap_(swap) {}

  void StartPhoto() override;
  void StartFromBack() override;
  void End() override;
  PhotoStudio* BakeOnNext() const override;
  ImagePtr HandOverFinalPicture() override;
  void TakeRecipe(PublishRecipe& recipe) const override;
  void StartFromRecipe(const Recipe& recipe) override;
  QString PhotoName() const override;
  bool HasEditToLose() const override;

 private:
  StudioSwap& swap_;
};

}  // namespace halvane
