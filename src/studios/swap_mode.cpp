#include "studios/swap_mode.h"

#include "studios/studio_publish.h"
#include "studios/studio_swap.h"

namespace halvane {

void SwapMode::StartPhoto() { swap_.StartPhoto(); }
void SwapMode::StartFromBack() { swap_.StartFromBack(); }
void SwapMode::End() { swap_.End(); }
PhotoStudio* SwapMode::BakeOnNext() const { return &swap_; }
ImagePtr SwapMode::HandOverFinalPicture() { return swap_.HandOverFinalPicture(); }
QString SwapMode::PhotoName() const { return swap_.GetOriginalPhotoName(); }

void SwapMode::TakeRecipe(PublishRecipe& r) const {
  Recipe& e = r.edit;
  e.mode = RecipeMode::Swap;
  r.heldPhoto = swap_.GetOriginalTexture();
  e.cleanEdges = swap_.CleanEdges();
  e.filters = swap_.LastKeptColors();
  if (e.filters.size() > std::size_t(MAX_COLORS)) e.filters.resize(std::size_t(MAX_COLORS));
  e.blackAndWhite = swap_.IsBlackAndWhiteMode();
  e.grey = swap_.GreyStrength();
}

bool SwapMode::HasEditToLose() const { return !swap_.LastKeptColors().empty(); }

}  // namespace halvane
