/*
 * Adds a scripted walk to the demo runner: it taps on two test photos, accepts what the taps
 * preselect, and waits on conditions such as the window's size, the app's state or the studio's
 * mask. The steps build on each other: a tap comes before the click that accepts it, and the
 * picture held in the first step is put back in the last. The lambdas keep references to the
 * window and its studios, so both must outlive the steps.
 */
#include "app/app_composition.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "demo/demo_actions.h"
#include "studios/photo_studio.h"
#include "studios/studio_splash.h"
#include "studios/studio_swap.h"
#include "ui/ui_controller.h"

namespace halvane {

using namespace demo;

namespace {

// The preview shows the mask of the filters it holds (or needs none).
Ready MaskShown(const PhotoStudio& studio) {
  // Reads the studio anew at each call. A studio still cleaning is not ready even if an older mask
  // is shown; once it is idle, a shown mask or filters that need none will do.
  return [&studio] { return !studio.IsCleaningMask() && (studio.ShownCleanMask() || !studio.MasksFilters()); };
}

}  // namespace

void AddScopeSteps(DemoRunner& demo, AppWindow& app, const QString& photos) {
  // The first step fills this and the last one reads it. Both lambdas hold a share, so it outlives
  // this function.
  auto held = std::make_shared<ImagePtr>();
  // Going back may raise a confirmation, which is accepted here; otherwise the walk would stay
  // behind it and the wait for Start would not end.
  auto toStart = [&app] {
    app.Controller().Back();
    if (app.Ui().uiAlerts->IsShowingConfirmation()) app.Ui().uiAlerts->confirmation->acceptButton->click();
  };
  const PhotoStudio& splash = app.App().Splash();
  const PhotoStudio& swap = app.App().Swap();
  demo.AddStep({{},
                [&app, held, toStart] {
                  *held = app.Controller().GetInitialTexture();
                  toStart();
                },
                Shown(app, AppState::Start)});
  // Five red cups of one red: one touch keeps the one touched, a second touch adds the second.
  demo.AddStep({{},
                [&app, photos] {
                  // The step waits for size and state together, because the taps that follow use
                  // fixed pixels of the opened photo.
                  app.Window()->resize(1080, 2400);
                  app.StartEditing(StudioEditMode::Splash, photos + QStringLiteral("/red-cups.png"));
                },
                All({Sized(app, {1080, 2400}), Shown(app, AppState::Studio)})});
  // The subtraction counts the row from the other edge of 400 rows: 220 becomes 179.
  demo.AddStep({{}, [&app] { TapPixel(app, 315, 399 - 220); }});
  // Needs the tap of the step before, which supplies preselection 0.
  demo.AddStep({QStringLiteral("scope-one-cup"), [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); },
                MaskShown(splash)});
  demo.AddStep({{}, [&app] { TapPixel(app, 458, 399 - 220); }});
  demo.AddStep({QStringLiteral("scope-second-cup"), [&app] { app.Ui().uiStudio->Preselect(0)->actionButton->click(); },
                MaskShown(splash)});
  demo.AddStep({QStringLiteral("scope-everywhere"),
                [&app] {
                  // front() needs a box; with none, the toggle is left alone.
                  if (!app.Ui().uiStudio->ColorBoxes().empty())
                    app.Ui().uiStudio->ColorBoxes().front()->scopeToggle->setIsOn(false);
                },
                MaskShown(splash)});
  demo.AddStep({QStringLiteral("scope-landscape-1560x720-second-cup"),
                [&app] {
                  // Undoes the toggle of the step before, so the landscape view shows the second
                  // cup's scope again.
                  if (!app.Ui().uiStudio->ColorBoxes().empty())
                    app.Ui().uiStudio->ColorBoxes().front()->scopeToggle->setIsOn(true);
                  app.Window()->resize(1560, 720);
                },
                All({Sized(app, {1560, 720}), MaskShown(splash)})});
  // Two red cars: the near one alone turns blue.
  demo.AddStep({{}, toStart, Shown(app, AppState::Start)});
  demo.AddStep({{},
                [&app, photos] {
                  app.Window()->resize(1080, 2400);
                  app.StartEditing(StudioEditMode::SwapColor, photos + QStringLiteral("/two-red-cars.png"));
                },
                All({Sized(app, {1080, 2400}), Shown(app, AppState::Studio)})});
  // The swap studio has its own screen, so the tap names both; row 280 becomes 119.
  demo.AddStep({{}, [&app] { TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 180, 399 - 280); }});
  demo.AddStep({QStringLiteral("scope-swap-one-car"),
                [&app] { app.Ui().uiStudioSwap->Preselect(0)->actionButton->click(); }, MaskShown(swap)});
  demo.AddStep({{}, [&app] { TapPixel(app, *app.Ui().uiStudioSwap, app.App().Swap(), 490, 399 - 225); }});
  demo.AddStep({QStringLiteral("scope-swap-second-car"),
                [&app] { app.Ui().uiStudioSwap->Preselect(0)->actionButton->click(); }, MaskShown(swap)});
  // Back where the walk was: the splash step on the photo it held, turned sideways.
  demo.AddStep({{}, toStart, Shown(app, AppState::Start)});
  demo.AddStep({{},
                [&app, held] {
                  // StartEditing gets no path here, so the held texture has to be in place before
                  // it.
                  app.Controller().SetInitialTexture(*held);
                  app.Window()->resize(1560, 720);
                  app.StartEditing(StudioEditMode::Splash);
                },
                All({Sized(app, {1560, 720}), Shown(app, AppState::Studio)})});
}

}  // namespace halvane
