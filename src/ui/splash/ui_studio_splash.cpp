/*
 * Runs the colour splash screen on the shared filter screen, tied to the splash studio through
 * CurrentStudio. It opens either plain or with a recipe's rows and grey level put back, and
 * leaving by OnNext sends the filters first.
 */
#include "ui/splash/ui_studio_splash.h"

#include "studios/studio_splash.h"

namespace halvane {

UIStudioSplash::UIStudioSplash(const ScreenLinks& links, QObject* parent)
    : UIFilterScreen(links, parent, tr("Color Splash"),
                     tr("Touch the photo: the colors under your finger and around it appear below "
                        "it. Press one to keep it in color; the rest of the photo stays gray.<br><br>"
                        "Each color gets a row: its slider widens or narrows the shades it keeps, "
                        "and the cross removes it. The eye shows the original photo to compare.<br><br>"
                        "The split button shows the photo before and after side by side: drag its line. "
                        "Hold the dotted square, or tap it, to see what is kept, tinted. <b>Gray</b> sets "
                        "how gray the rest goes.<br><br>"
                        "Press <b>Next</b> to paint by hand.")) {}

void UIStudioSplash::Show() {
  ShowScreen();
  SetActive(true);
}

void UIStudioSplash::ShowFromRecipe(const Recipe& recipe) {
  ShowScreen();
  // A recipe of another mode opens the screen just as Show does, its filters and grey unused.
  if (recipe.mode == RecipeMode::Splash) {
    RestoreRows(recipe.filters);
    greySlider->setValue(recipe.grey);
  }
  // Comes last, so the restored rows and slider are set before activation.
  SetActive(true);
}

void UIStudioSplash::OnNext() {
  ProcessColors();
  UIFilterScreen::OnNext();
}

PhotoStudio* UIStudioSplash::CurrentStudio() const { return Links().splash; }

}  // namespace halvane
