#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "flow_world.h"
#include "ui/start/ui_studio_start_start.h"

using namespace halvane;
using halvane::test::FlowWorld;

namespace {

// The objects one step of the flow opens, by state and mode.
struct Step {
  StudioObject* studio;
  SceneObject* screen;
};

Step StepOf(FlowWorld& w, AppState state, StudioEditMode mode) {
  switch (state) {
    case AppState::Start: return {nullptr, w.ui->uiStudioStart};
    case AppState::Manual: return {w.manual, w.ui->uiStudioManual};
    case AppState::Publish: return {w.publish, w.ui->uiStudioPublish};
    case AppState::Studio: break;
  }
  if (mode == StudioEditMode::SwapColor) return {w.swap, w.ui->uiStudioSwap};
  if (mode == StudioEditMode::Frame) return {w.frame, w.ui->uiStudioFrame};
  return {w.studio, w.ui->uiStudio};
}

bool IsOpen(const Step& s) { return (!s.studio || s.studio->IsActive()) && s.screen->IsActive(); }
bool IsClosed(const Step& s) { return (!s.studio || !s.studio->IsActive()) && !s.screen->IsActive(); }

// Walks the flow forward to `target` in `mode`, letting each routine finish.
void DriveTo(FlowWorld& w, StudioEditMode mode, AppState target) {
  w.controller->ChangeEditMode(mode);
  while (w.controller->GetAppState() != target) {
    w.controller->Next();
    w.Tick(5);
  }
}

}  // namespace

class AppControllerTest : public ::testing::Test {
 protected:
  FlowWorld w;
};

TEST_F(AppControllerTest, StartUpCapsTheFrameRateClosesTheStudiosAndShowsTheStartScreen) {
  EXPECT_EQ(w.app.frameRate, 30);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_EQ(w.controller->EditMode(), StudioEditMode::Splash);
  EXPECT_FALSE(w.studio->IsActive());
  EXPECT_FALSE(w.manual->IsActive());
  EXPECT_FALSE(w.publish->IsActive());
  EXPECT_TRUE(w.ui->uiStudioStart->IsActive());
  EXPECT_FALSE(w.ui->uiStudio->IsActive());
  EXPECT_FALSE(w.ui->loading->IsActive());
  EXPECT_FALSE(w.ui->blocker->IsActive());
  EXPECT_FALSE(w.ui->uiAlerts->IsShowingConfirmation());
  EXPECT_EQ(w.controller->GetInitialTexture(), nullptr);
}

// The composition root hands every object the same links, the services and the settings among them.
TEST(AppCompositionTest, WiresEveryObject) {
  FlowWorld w;
  const ScreenLinks& links = w.root.Links();
  EXPECT_EQ(links.flow, w.controller);
  EXPECT_EQ(links.ui, w.ui);
  const std::vector<std::pair<const void*, const void*>> placed{
      {links.splash, w.studio},         {links.swap, w.swap},       {links.frame, w.frame},
      {links.manual, w.manual},         {links.publish, w.publish}, {links.services.clock, &w.clock},
      {links.services.app, &w.app},     {links.settings, &w.root.Settings()}};
  for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].first, placed[i].second) << "entry " << i;
}

// From the start screen: overlay up in F, the mode's first step open in F+1, overlay down in F+2.
TEST_F(AppControllerTest, NextFromStartOpensTheModesFirstStepFrameByFrame) {
  for (StudioEditMode mode : {StudioEditMode::Splash, StudioEditMode::SwapColor, StudioEditMode::Frame}) {
    FlowWorld fresh;
    fresh.controller->ChangeEditMode(mode);
    const Step start = StepOf(fresh, AppState::Start, mode), first = StepOf(fresh, AppState::Studio, mode);
    fresh.controller->Next();  // frame F
    EXPECT_TRUE(fresh.ui->loading->IsActive());
    EXPECT_EQ(fresh.controller->GetAppState(), AppState::Start);
    EXPECT_TRUE(IsClosed(first));
    fresh.Tick();  // F+1
    EXPECT_EQ(fresh.controller->GetAppState(), AppState::Studio);
    EXPECT_TRUE(IsOpen(first)) << int(mode);
    EXPECT_TRUE(IsClosed(start));
    EXPECT_TRUE(fresh.ui->loading->IsActive());
    fresh.Tick();  // F+2
    EXPECT_FALSE(fresh.ui->loading->IsActive()) << int(mode);
    EXPECT_EQ(fresh.controller->RunningRoutineCount(), 0);
  }
}

// Going on from an edit step: the new step opens in F+1 while the old is still open, the old
// closes in F+2, the overlay goes down in F+3. A step with a bake starts it on a worker in F+1
// and goes on two frames after it landed (the test's clock lets it land by the next frame).
TEST_F(AppControllerTest, NextFromAnEditStepOpensThenClosesInFramesOfTheirOwn) {
  struct Row {
    StudioEditMode mode;
    AppState from, to;
    bool bakes;
  };
  const Row rows[] = {
      {StudioEditMode::Splash, AppState::Studio, AppState::Manual, true},
      {StudioEditMode::SwapColor, AppState::Studio, AppState::Publish, true},
      {StudioEditMode::Frame, AppState::Studio, AppState::Publish, false},
      {StudioEditMode::Splash, AppState::Manual, AppState::Publish, false},
      {StudioEditMode::SwapColor, AppState::Publish, AppState::Start, false},
  };
  for (const Row& r : rows) {
    FlowWorld f;
    DriveTo(f, r.mode, r.from);
    const Step oldStep = StepOf(f, r.from, r.mode), newStep = StepOf(f, r.to, r.mode);
    const std::string where = std::to_string(int(r.from)) + "->" + std::to_string(int(r.to));
    f.controller->Next();
    EXPECT_TRUE(f.ui->loading->IsActive());
    EXPECT_EQ(f.controller->GetAppState(), r.from) << where;
    // The bake starts on a worker, then lands and is drawn in a frame of its own: nothing else changes.
    for (int i = 0; r.bakes && i < 2; ++i) {
      f.Tick();
      EXPECT_EQ(f.controller->GetAppState(), r.from) << where;
      EXPECT_TRUE(IsOpen(oldStep)) << where;
      EXPECT_TRUE(IsClosed(newStep)) << where;
      EXPECT_TRUE(f.ui->loading->IsActive()) << where;
    }
    f.Tick();
    EXPECT_EQ(f.controller->GetAppState(), r.to) << where;
    EXPECT_TRUE(IsOpen(newStep)) << where;
    EXPECT_TRUE(IsOpen(oldStep)) << where;  // the new step reads the old one's result
    f.Tick();
    EXPECT_TRUE(IsClosed(oldStep)) << where;
    EXPECT_TRUE(f.ui->loading->IsActive()) << where;
    f.Tick();
    EXPECT_FALSE(f.ui->loading->IsActive()) << where;
  }
}

TEST_F(AppControllerTest, NextFromTheSplashStepBakesBeforeTheManualStudioStarts) {
  DriveTo(w, StudioEditMode::Splash, AppState::Studio);
  const Color red = w.studio->GetColorAtPosition(100, 149);
  w.studio->PrepareColorsAsync({Filter(red, InitialSpread)});
  EXPECT_EQ(w.studio->WorkingImage()->GetPixel32(100, 149).a, 255);
  w.controller->Next();
  EXPECT_EQ(w.studio->WorkingImage()->GetPixel32(100, 149).a, 255);  // not in frame F
  w.Tick();
  EXPECT_TRUE(w.studio->IsBaking());  // on a worker, the working image untouched meanwhile
  EXPECT_FALSE(w.manual->IsActive());
  w.Tick();
  EXPECT_FALSE(w.studio->IsBaking());
  EXPECT_EQ(w.studio->WorkingImage()->GetPixel32(100, 149).a, 0);
  EXPECT_FALSE(w.manual->IsActive());  // the bake is drawn in a frame of its own
  w.Tick();
  EXPECT_TRUE(w.manual->IsActive());
  EXPECT_EQ(w.manual->WorkingImage()->GetPixel32(100, 149).a, 0);  // it started from the bake
}

// A back key while a step waits on its bake: the step finishes first, then the back acts on the
// step it left, and the overlay comes down once both are done.
TEST_F(AppControllerTest, ABackDuringABakeWaitsForTheStepThenGoesBack) {
  DriveTo(w, StudioEditMode::SwapColor, AppState::Studio);
  w.controller->Next();
  w.Tick();  // baking
  ASSERT_TRUE(w.swap->IsBaking());
  w.controller->Back();
  for (int i = 0; i < 8 && w.controller->RunningRoutineCount() > 0; ++i) w.Tick();
  EXPECT_EQ(w.controller->RunningRoutineCount(), 0);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
  EXPECT_TRUE(w.swap->IsActive());
  EXPECT_FALSE(w.publish->IsActive());
  EXPECT_FALSE(w.ui->loading->IsActive());
}

// Going back: overlay up in F, old step closed and earlier one reopened in F+1, overlay down in F+2.
TEST_F(AppControllerTest, BackReopensTheEarlierStepInOneFrame) {
  struct Row {
    StudioEditMode mode;
    AppState from, to;
  };
  const Row rows[] = {
      {StudioEditMode::Splash, AppState::Publish, AppState::Manual},
      {StudioEditMode::SwapColor, AppState::Publish, AppState::Studio},
      {StudioEditMode::Frame, AppState::Publish, AppState::Studio},
      {StudioEditMode::Splash, AppState::Manual, AppState::Studio},
      {StudioEditMode::Splash, AppState::Studio, AppState::Start},
      {StudioEditMode::SwapColor, AppState::Studio, AppState::Start},
      {StudioEditMode::Frame, AppState::Studio, AppState::Start},
      {StudioEditMode::Frame, AppState::Start, AppState::Start},
  };
  for (const Row& r : rows) {
    FlowWorld f;
    DriveTo(f, r.mode, r.from);
    const Step oldStep = StepOf(f, r.from, r.mode), newStep = StepOf(f, r.to, r.mode);
    const std::string where = std::to_string(int(r.mode)) + ":" + std::to_string(int(r.from));
    f.controller->Back();
    EXPECT_TRUE(f.ui->loading->IsActive()) << where;
    EXPECT_EQ(f.controller->GetAppState(), r.from) << where;
    f.Tick();
    EXPECT_EQ(f.controller->GetAppState(), r.to) << where;
    EXPECT_TRUE(IsOpen(newStep)) << where;
    if (r.from != r.to) {
      EXPECT_TRUE(IsClosed(oldStep)) << where;
    }
    EXPECT_TRUE(f.ui->loading->IsActive()) << where;
    f.Tick();
    EXPECT_FALSE(f.ui->loading->IsActive()) << where;
  }
}

TEST_F(AppControllerTest, TheHeldPhotoAndTheModeOutliveAFinishedEdit) {
  auto photo = std::make_shared<Image>(40, 30, "mine");
  w.controller->SetInitialTexture(photo);
  DriveTo(w, StudioEditMode::Splash, AppState::Studio);
  EXPECT_EQ(w.studio->GetOriginalTexture(), photo);
  EXPECT_EQ(w.studio->GetOriginalPhotoName(), "mine");
  DriveTo(w, StudioEditMode::Splash, AppState::Publish);
  w.controller->Next();  // "Exit"
  w.Tick(4);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_EQ(w.controller->GetInitialTexture(), photo);
  EXPECT_EQ(w.controller->EditMode(), StudioEditMode::Splash);
  EXPECT_TRUE(w.ui->uiStudioStart->IsShowingMainPage());
}

TEST_F(AppControllerTest, TwoRoutinesAtOnceEachActOnTheStateTheyFind) {
  DriveTo(w, StudioEditMode::SwapColor, AppState::Studio);
  w.controller->Next();
  w.controller->Next();  // a second tap in the same frame
  w.Tick();              // the first starts its bake, the second waits for the first's step
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
  w.Tick(2);  // the first goes to Publish...
  EXPECT_EQ(w.controller->GetAppState(), AppState::Publish);
  w.Tick(3);  // ...and when it is done, the second finds Publish and goes to Start
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_TRUE(w.ui->uiStudioStart->IsActive());
  EXPECT_FALSE(w.swap->IsActive());
  EXPECT_FALSE(w.publish->IsActive());
  w.Tick(3);
  EXPECT_FALSE(w.ui->loading->IsActive());
}

TEST_F(AppControllerTest, EscapeByState) {
  auto escape = [&] {
    w.input.PressEscape();
    w.Tick();
  };
  UIAlerts& alerts = *w.ui->uiAlerts;
  UIStudioStart& start = *w.ui->uiStudioStart;

  // Start: the big-photo panel first (open even while another section shows), then the start
  // section, then the exit question.
  start.gallerySection->panelSeePhoto->SetActive(true);
  start.OnSettingsSectionButton();
  escape();
  EXPECT_FALSE(start.IsShowingPhotoPanel());
  EXPECT_FALSE(start.IsShowingMainPage());
  EXPECT_FALSE(alerts.IsShowingConfirmation());
  escape();
  EXPECT_TRUE(start.IsShowingMainPage());
  EXPECT_FALSE(alerts.IsShowingConfirmation());
  escape();
  ASSERT_TRUE(alerts.IsShowingConfirmation());
  EXPECT_EQ(alerts.ConfirmationText(), "Are you sure to exit from Halvane?");
  EXPECT_TRUE(alerts.confirmation->cancelButton->active());
  alerts.OnCancelConfirmation();
  EXPECT_EQ(w.app.quitCount, 0);
  escape();
  alerts.OnAcceptConfirmation();
  EXPECT_EQ(w.app.quitCount, 1);

  // Manual: back at once, in the frame of the key; the strokes stay for the photo.
  DriveTo(w, StudioEditMode::Splash, AppState::Manual);
  w.manual->ChangeVisibility(true, 30, 100, 100, true);
  escape();
  EXPECT_TRUE(w.ui->loading->IsActive());
  EXPECT_FALSE(alerts.IsShowingConfirmation());
  w.Tick();
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
  w.Tick();
  // The first edit step with an edit in it: asked first; no keeps it, yes goes to the start.
  escape();
  ASSERT_TRUE(alerts.IsShowingConfirmation());
  EXPECT_EQ(alerts.ConfirmationText(), "Discard your edit?");
  EXPECT_TRUE(alerts.confirmation->cancelButton->active());
  alerts.OnCancelConfirmation();
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
  EXPECT_TRUE(w.manual->HasStrokesOn(w.studio->GetOriginalTexture()));
  escape();
  alerts.OnAcceptConfirmation();
  w.Tick(2);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);

  // Publish: asks first; no stays, yes discards the edit, as it says: the start screen.
  DriveTo(w, StudioEditMode::Frame, AppState::Publish);
  escape();
  ASSERT_TRUE(alerts.IsShowingConfirmation());
  EXPECT_EQ(alerts.ConfirmationText(), "Are you sure to discard last edits?");
  alerts.OnCancelConfirmation();
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Publish);
  escape();
  alerts.OnAcceptConfirmation();
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
  EXPECT_FALSE(alerts.IsShowingConfirmation());  // no rating or not-saved question on the way
}

// The back button and key on the first edit step: with no edit it goes at once; with colours (or
// strokes kept from the manual step) it asks "Discard your edit?"; a frame has nothing to lose.
TEST(AppControllerBackTest, LeavingTheFirstStepAsksOnlyWhenAnEditWouldBeLost) {
  struct Case {
    const char* name;
    StudioEditMode mode;
    std::function<void(FlowWorld&)> edit;
    bool asks;
  };
  const Case cases[] = {
      {"splash, untouched", StudioEditMode::Splash, [](FlowWorld&) {}, false},
      {"splash with a colour", StudioEditMode::Splash,
       [](FlowWorld& w) { w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(100, 149)); }, true},
      {"splash, its colour removed again", StudioEditMode::Splash,
       [](FlowWorld& w) {
         w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(100, 149));
         w.ui->uiStudio->ColorBoxes().front()->OnRemoveButton();
         w.ui->uiAlerts->OnAcceptConfirmation();
       },
       false},
      {"splash with strokes kept from the manual step", StudioEditMode::Splash,
       [](FlowWorld& w) {
         w.ui->uiTopBar->nextButton->click();
         w.Tick(4);
         w.manual->ChangeVisibility(true, 30, 100, 100, true);
         w.ui->uiTopBar->backButton->click();
         w.Tick(3);
       },
       true},
      {"swap with a colour", StudioEditMode::SwapColor,
       [](FlowWorld& w) { w.ui->uiStudioSwap->AddNewColorBox(w.swap->GetColorAtPosition(100, 149)); }, true},
      {"frame", StudioEditMode::Frame, [](FlowWorld&) {}, false},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    w.controller->ChangeEditMode(c.mode);
    w.controller->Next();
    w.Tick(3);
    c.edit(w);
    ASSERT_EQ(w.controller->GetAppState(), AppState::Studio) << c.name;
    w.ui->uiTopBar->backButton->click();
    EXPECT_EQ(w.ui->uiAlerts->IsShowingConfirmation(), c.asks) << c.name;
    if (c.asks) {
      EXPECT_EQ(w.ui->uiAlerts->ConfirmationText(), "Discard your edit?") << c.name;
      w.ui->uiAlerts->OnAcceptConfirmation();
    }
    w.Tick(3);
    EXPECT_EQ(w.controller->GetAppState(), AppState::Start) << c.name;
  }
}

// Escape with a layer open on each step: the layer closes (the loading overlay stays and takes the
// key), the step under it stays as it was and no question appears; only the next Escape reaches
// the step's own rule.
TEST(AppControllerEscapeTest, EscapeClosesTheTopLayerFirstOnEveryStep) {
  struct Layer {
    const char* name;
    std::function<void(FlowWorld&)> open;
    std::function<bool(FlowWorld&)> isOpen;
    bool closes;
  };
  const Layer layers[] = {
      {"dialog with a cancel button",
       [](FlowWorld& w) { w.ui->uiAlerts->ShowConfirmation("Remove?", nullptr, true); },
       [](FlowWorld& w) { return w.ui->uiAlerts->IsShowingConfirmation(); }, true},
      {"message with only OK",
       [](FlowWorld& w) { w.ui->uiAlerts->ShowConfirmation("Saved.", nullptr, false); },
       [](FlowWorld& w) { return w.ui->uiAlerts->IsShowingConfirmation(); }, true},
      {"info panel", [](FlowWorld& w) { w.ui->uiInfo->Show("Help"); },
       [](FlowWorld& w) { return w.ui->uiInfo->IsActive(); }, true},
      {"share sheet's save sheet",
       [](FlowWorld& w) {
         w.ui->sharePanel->Open("picture.png");
         w.ui->sharePanel->openSaveSheet();
       },
       [](FlowWorld& w) { return w.ui->sharePanel->saveSheet->IsActive() || !w.ui->sharePanel->IsActive(); },
       true},
      {"share sheet", [](FlowWorld& w) { w.ui->sharePanel->Open("picture.png"); },
       [](FlowWorld& w) { return w.ui->sharePanel->IsActive(); }, true},
      {"camera", [](FlowWorld& w) { w.ui->cameraCapture->SetActive(true); },
       [](FlowWorld& w) { return w.ui->cameraCapture->IsActive(); }, true},
      {"file dialog", [](FlowWorld& w) { w.ui->filePicker->Open([](const QString&) {}); },
       [](FlowWorld& w) { return w.ui->filePicker->IsOpen(); }, true},
      {"loading", [](FlowWorld& w) { w.ui->loading->Show(); },
       [](FlowWorld& w) { return w.ui->loading->IsActive(); }, false},
  };
  struct Place {
    StudioEditMode mode;
    AppState state;
  };
  const Place places[] = {
      {StudioEditMode::Splash, AppState::Start},  {StudioEditMode::Splash, AppState::Studio},
      {StudioEditMode::SwapColor, AppState::Studio},   {StudioEditMode::Frame, AppState::Studio},
      {StudioEditMode::Splash, AppState::Manual}, {StudioEditMode::SwapColor, AppState::Publish}};
  for (const Place& place : places) {
    for (const Layer& layer : layers) {
      FlowWorld w;
      DriveTo(w, place.mode, place.state);
      const Step here = StepOf(w, place.state, place.mode);
      layer.open(w);
      ASSERT_TRUE(layer.isOpen(w)) << layer.name;
      w.input.PressEscape();
      w.Tick(3);
      const std::string where = std::string(layer.name) + " on step " + std::to_string(int(place.state)) +
                                ", mode " + std::to_string(int(place.mode));
      EXPECT_EQ(layer.isOpen(w), !layer.closes) << where;
      EXPECT_EQ(w.controller->GetAppState(), place.state) << where;
      EXPECT_TRUE(IsOpen(here)) << where;
      EXPECT_FALSE(w.ui->uiAlerts->IsShowingConfirmation()) << where;
      EXPECT_EQ(w.app.quitCount, 0) << where;
    }
  }

  // The swap screen's color picker, then the step's rule with nothing open.
  FlowWorld w;
  DriveTo(w, StudioEditMode::SwapColor, AppState::Studio);
  w.ui->uiStudioSwap->OpenColorPicker();
  w.ui->uiInfo->Show("Help");  // the info panel lies above the picker
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_FALSE(w.ui->uiInfo->IsActive());
  EXPECT_TRUE(w.ui->uiStudioSwap->panelColorPicker->active());
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_FALSE(w.ui->uiStudioSwap->panelColorPicker->active());
  EXPECT_EQ(w.controller->GetAppState(), AppState::Studio);
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_EQ(w.controller->GetAppState(), AppState::Start);
}

// The bring-in-a-photo panel a mode button opens is a layer like the others: Escape closes it and
// asks nothing; only then does the start screen's rule (the question to quit) apply.
TEST_F(AppControllerTest, EscapeClosesTheBringInAPhotoPanelBeforeAskingToQuit) {
  DriveTo(w, StudioEditMode::Splash, AppState::Start);
  w.ui->uiStudioStart->startSection->OnEditModeSwap();
  w.Tick(3);
  Panel* panel = w.ui->uiStudioStart->startSection->selectPhotoPanel;
  ASSERT_TRUE(panel->active());
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_FALSE(panel->active());
  EXPECT_FALSE(w.ui->uiAlerts->IsShowingConfirmation());
  EXPECT_EQ(w.app.quitCount, 0);
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_TRUE(w.ui->uiAlerts->IsShowingConfirmation());
}

// Escape on a question is its cancel: the callback hears no, and the flow stays.
TEST_F(AppControllerTest, EscapeOnTheDiscardQuestionAnswersNo) {
  DriveTo(w, StudioEditMode::Frame, AppState::Publish);
  w.input.PressEscape();
  w.Tick();
  ASSERT_TRUE(w.ui->uiAlerts->IsShowingConfirmation());
  w.input.PressEscape();
  w.Tick(3);
  EXPECT_FALSE(w.ui->uiAlerts->IsShowingConfirmation());
  EXPECT_EQ(w.controller->GetAppState(), AppState::Publish);
}

// The loading overlay comes down on every outcome of the work it covers, and only once the last
// piece of work is done.
TEST(AppControllerLoadingTest, TheOverlayComesDownOnEveryOutcome) {
  struct Case {
    const char* what;
    std::function<void(FlowWorld&)> start;
    int framesUp;  // frames the overlay stays up after the start
  };
  const Case cases[] = {
      {"next", [](FlowWorld& w) { w.controller->Next(); }, 2},
      {"back on the start screen", [](FlowWorld& w) { w.controller->Back(); }, 2},
      {"next, and a back that supersedes it a frame later",
       [](FlowWorld& w) {
         w.controller->Next();
         w.Tick();
         w.controller->Back();
       },
       2},
      {"two nexts in one frame",
       [](FlowWorld& w) {
         w.controller->Next();
         w.controller->Next();
       },
       3},  // the second goes on from the splash to the manual step, a frame longer
      {"a photo that cannot be read",
       [](FlowWorld& w) { w.ui->uiStudioStart->startSection->OnPhotoPath("/no/such.jpg"); }, 0},
  };
  for (const Case& c : cases) {
    FlowWorld w;
    c.start(w);
    // Up for at least its frames; down within a few more (a bake or decode on a worker lands in a
    // frame of its own).
    for (int f = 0; f < c.framesUp; ++f) {
      EXPECT_TRUE(w.ui->loading->IsActive()) << c.what << ", frame " << f;
      w.Tick();
    }
    for (int f = 0; f < 6 && w.ui->loading->IsActive(); ++f) w.Tick();
    EXPECT_FALSE(w.ui->loading->IsActive()) << c.what;
    w.Tick(4);
    EXPECT_FALSE(w.ui->loading->IsActive()) << c.what;
    EXPECT_EQ(w.controller->RunningRoutineCount(), 0) << c.what;
  }
  // A flow torn down half way (the window closed during a step) leaves no dangling cover.
  auto w = std::make_unique<FlowWorld>();
  w->controller->Next();
  w.reset();
}

TEST_F(AppControllerTest, HasValoratedAppIsTheStoredIntegerOne) {
  struct Case {
    QVariant stored;
    bool expected;
  };
  const Case cases[] = {{QVariant(), false}, {1, true}, {0, false}, {2, false}, {-1, false}, {"1", true}, {"yes", false}};
  for (const Case& c : cases) {
    if (c.stored.isValid()) w.preferences.SetRaw("HLV-HasValoratedApp", c.stored);
    else w.preferences.DeleteKey("HLV-HasValoratedApp");
    EXPECT_EQ(w.controller->HasRatedApp(), c.expected) << c.stored.toString().toStdString();
  }
  w.controller->SetHasRatedApp(true);
  EXPECT_EQ(w.preferences.Raw("HLV-HasValoratedApp").toInt(), 1);
  w.controller->SetHasRatedApp(false);
  EXPECT_EQ(w.preferences.Raw("HLV-HasValoratedApp").toInt(), 0);
}

TEST_F(AppControllerTest, ManualStrokesSurviveBackAndNextOverANewBakeButNotANewPhoto) {
  DriveTo(w, StudioEditMode::Splash, AppState::Studio);
  w.ui->uiStudio->AddNewColorBox(w.studio->GetColorAtPosition(100, 149));
  w.ui->uiTopBar->nextButton->click();  // "Next" on the splash screen
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
  ASSERT_TRUE(w.ui->uiStudioManual->IsActive());
  const auto baked = w.manual->WorkingImage()->Pixels32();
  for (int s = 0; s < 10; ++s)  // ten strokes, greying patches and clearing some again
    for (int i = 0; i < 5; ++i) w.manual->ChangeVisibility(s % 3 == 2, 30, 60 + 40 * s + 4 * i, 200, i == 0);
  w.manual->UndoLastMove();
  const auto stroked = w.manual->WorkingImage()->Pixels32();
  const ManualEdit edit = w.manual->Edit();
  ASSERT_NE(stroked, baked);
  ASSERT_EQ(edit.AppliedCount(), 9u);

  w.controller->Next();  // to publish and back: everything kept
  w.Tick(4);
  w.controller->Back();
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
  EXPECT_EQ(w.manual->WorkingImage()->Pixels32(), stroked);
  EXPECT_EQ(w.manual->Edit(), edit);

  w.ui->uiTopBar->backButton->click();  // to the splash screen: its filters are still there
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  EXPECT_EQ(w.ui->uiStudio->ColorBoxes().size(), 1u);
  EXPECT_EQ(w.studio->WorkingImage()->GetPixel32(100, 149).a, 255);  // unmasked again
  w.ui->uiTopBar->nextButton->click();  // and on again: the same bake, the strokes over it
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
  EXPECT_EQ(w.manual->Edit(), edit);
  EXPECT_EQ(w.manual->WorkingImage()->Pixels32(), stroked);
  EXPECT_TRUE(w.ui->uiStudioManual->selectorRedo->interactable());  // the undone stroke can come back
  w.ui->uiStudioManual->selectorRedo->click();
  EXPECT_EQ(w.manual->Edit().AppliedCount(), 10u);
  w.manual->UndoLastMove();

  // Back again and on with no filter: the strokes replayed over that bake instead.
  w.ui->uiTopBar->backButton->click();
  w.Tick(3);
  w.ui->uiStudio->RemoveColor(w.ui->uiStudio->ColorBoxes().front());
  w.ui->uiTopBar->nextButton->click();
  w.Tick(4);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Manual);
  std::vector<Color32> expected = w.studio->WorkingImage()->Pixels32();
  ASSERT_NE(expected, baked);
  ReplayEdit(edit, expected, w.manual->WorkingImage()->Width(), w.manual->WorkingImage()->Height());
  EXPECT_EQ(w.manual->WorkingImage()->Pixels32(), expected);
  EXPECT_TRUE(w.manual->CanUndoMove());

  // A new photo starts with no strokes.
  w.controller->Back();
  w.Tick(3);
  w.controller->Back();
  w.Tick(3);
  ASSERT_EQ(w.controller->GetAppState(), AppState::Start);
  w.controller->SetInitialTexture(w.studio->GetOriginalTexture()->Copy());
  DriveTo(w, StudioEditMode::Splash, AppState::Manual);
  EXPECT_TRUE(w.manual->Edit().IsEmpty());
  EXPECT_FALSE(w.manual->CanUndoMove());
  EXPECT_FALSE(w.ui->uiStudioManual->selectorRedo->interactable());
  EXPECT_EQ(w.manual->WorkingImage()->Pixels32(), w.studio->WorkingImage()->Pixels32());
}

// A photo brought in decodes on a worker under the overlay; of two picked in a row only the
// second opens, and the overlay comes down once its step is open.
TEST_F(AppControllerTest, OfTwoPhotosBroughtInOnlyTheNewestOpensAndTheOverlayComesDown) {
  UIStudioStart_Start& start = *w.ui->uiStudioStart->startSection;
  w.controller->ChangeEditMode(StudioEditMode::SwapColor);
  ASSERT_TRUE(start.OnPhotoPath(PhotoPath("chelsea.png")));
  ASSERT_TRUE(start.OnPhotoPath(PhotoPath("coffee.png")));
  EXPECT_TRUE(w.ui->loading->IsActive());
  for (int i = 0; i < 10 && (w.ui->loading->IsActive() || w.controller->RunningRoutineCount() > 0); ++i)
    w.Tick();
  EXPECT_FALSE(w.ui->loading->IsActive());
  ASSERT_EQ(w.controller->GetAppState(), AppState::Studio);
  const ImagePtr photo = w.swap->GetOriginalTexture();
  ASSERT_NE(photo, nullptr);
  const QImage coffee(PhotoPath("coffee.png"));
  EXPECT_EQ(photo->Width(), std::min(coffee.width(), 1920));
  w.Tick(3);  // the superseded decode never lands
  EXPECT_EQ(w.swap->GetOriginalTexture(), photo);
  EXPECT_EQ(w.controller->GetInitialTexture(), photo);
}
