/*
 * Supplies what the splash screen adds to the shared filter screen: its title and help text, the
 * studio it works on, and a resend of the colors before moving on.
 */
#include "ui/splash/ui_studio.h"

#include "studios/studio.h"

namespace halvane {

UIStudio::UIStudio(const ScreenLinks& links, QObject* parent)
    : UIFilterScreen(links, parent, tr("Color Splash"),
                     tr("Touch the photo: the colors under your finger and around it appear below "
                        "it. Press one to keep it in color; the rest of the photo stays gray.<br><br>"
                        "Each color gets a row: its slider widens or narrows the shades it keeps, "
                        "and the cross removes it. The eye shows the original photo to compare.<br><br>"
                        "Press <b>Next</b> to paint by hand.")) {}

void UIStudio::Show() {
  ShowScreen();
  SetActive(true);
}

void UIStudio::OnNext() {
  ProccessColors();
  UIFilterScreen::OnNext();
}

// Read from the links at each call, so a studio filled in after construction is still found.
PhotoStudio* UIStudio::CurrentStudio() const { return Links().splash; }

}  // namespace halvane
