#pragma once

#include "studios/edit_mode.h"

namespace halvane {

class StudioManual;
class StudioSplash;

// "Color Splash": the splash step, whose filters bake into the working image on Next, then the
// manual brush step over that bake; the picture and the strokes come from the manual step.
class SplashMode final : public EditMode {
 public:
  SplashMode(StudioSplash& splash, StudioManual& manual) : splash_(splash), manual_(manual) {}

  void StartPhoto() override;
  void StartFromBack() override;
  void End() override;
  PhotoStudio* BakeOnNext() const override;
  bool HasManualStep() const override { return true; }
  ImagePtr HandOverFinalPicture() override;
  void TakeRecipe(PublishRecipe& recipe) const override;
  void StartFromRecipe(const Recipe& recipe) override;
  QString PhotoName() const override;
  bool HasEditToLose() const override;

 private:
  StudioSplash& splash_;
  StudioManual& manual_;
};

}  // namespace halvane
