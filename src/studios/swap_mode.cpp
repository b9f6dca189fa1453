/*
 * Forwards the edit step's calls to the one StudioSwap it refers to, and converts that studio's
 * settings to and from a Recipe. It keeps no state of its own, so the studio must outlive it.
 */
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
  // Keeps the first MAX_COLORS filters and drops the rest.
  if (e.filters.size() > std::size_t(MAX_COLORS)) e.filters.resize(std::size_t(MAX_COLORS));
  e.blackAndWhite = swap_.IsBlackAndWhiteMode();
  e.grey = swap_.GreyStrength();
}

// TakeRecipe's inverse, field for field: the screen gives the studio its rows' filters again.
void SwapMode::StartFromRecipe(const Recipe& e) {
  // Has to come first: a started photo switches black-and-white mode on, which would overwrite the
  // recipe's value.
  swap_.StartPhoto();
  if (e.mode != RecipeMode::Swap) return;
  swap_.SetCleanEdges(e.cleanEdges);
  swap_.SetGreyStrength(e.grey);
  swap_.PrepareColorsAsync(e.filters);
  swap_.SetBlackAndWhiteMode(e.blackAndWhite);
}

// Only filters count: a changed grey strength or mode alone gives false.
bool SwapMode::HasEditToLose() const { return !swap_.LastKeptColors().empty(); }

}  // namespace halvane
