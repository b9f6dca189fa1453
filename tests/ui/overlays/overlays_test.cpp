/*
 * Checks the widgets that sit over or beside the studio screens: top bar, confirmation dialog,
 * info panel, hold button, hyperlinks, file picker and camera capture. The fixture builds a real
 * UIController on fake services and a clock that moves only when a test ticks it. Tests then press
 * buttons or emit the widgets' signals directly, and read the result from widget state or from
 * callbacks that record into local variables. Most of the cases are about callbacks: which one is
 * in force, how often it runs, and whether its widget is still open at that moment.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "ui/settings_manager.h"
#include "ui/widgets/hold_button.h"
#include "ui/widgets/open_hyperlinks.h"
#include "ui/ui_controller.h"

using namespace halvane;

class OverlaysTest : public ::testing::Test {
 protected:
  // The order matters: services and settings go into the links before the controller is
  // constructed from them, and links.ui can only be filled once the controller exists, yet before
  // Init runs. The null slots are services these tests do without; the clock has to stay in the
  // last slot.
  void SetUp() override {
    links.services = {&app, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &clock};
    links.settings = &settings;
    ui = std::make_unique<UIController>(links);
    links.ui = ui.get();
    ui->Init();
  }
  // Destroys the controller while the fakes, settings and links it was given are still alive.
  void TearDown() override {
    ui.reset();
  }
  FakeAppServices app;
  FrameClock clock;
  SettingsManager settings{nullptr, nullptr};  // nothing stored
  ScreenLinks links;
  std::unique_ptr<UIController> ui;
};

TEST_F(OverlaysTest, InitLeavesScreensAndOverlaysHiddenAndTheDialogHostActive) {
  // The start screen's own visibility is left to its Show; its sections start hidden.
  EXPECT_FALSE(ui->uiStudioStart->startSection->IsActive());
  // These are walked through their common base, so the class name in the message tells which one
  // was left visible.
  for (SceneObject* s : std::initializer_list<SceneObject*>{ui->uiStudio, ui->uiStudioSwap,
                                                            ui->uiStudioFrame, ui->uiStudioManual, ui->uiStudioPublish,
                                                            ui->uiTopBar, ui->uiInfo, ui->loading, ui->blocker})
    EXPECT_FALSE(s->IsActive()) << s->metaObject()->className();
  EXPECT_TRUE(ui->uiAlerts->IsActive());
  EXPECT_FALSE(ui->uiAlerts->IsShowingConfirmation());
}

TEST_F(OverlaysTest, ShowTitleLeavesOneHandlerOnEachButton) {
  UITopBar& bar = *ui->uiTopBar;
  int back = 0, next = 0;
  // The two calls add different amounts, 1 and 10, so the totals show which handlers ran: 10 means
  // only the second, 11 would mean the first was still connected.
  bar.ShowTitle(true, "One", "Go", [&] { back += 1; }, [&] { next += 1; });
  EXPECT_FALSE(bar.backButton->active());
  bar.ShowTitle(false, "Color Splash", "Next", [&] { back += 10; }, [&] { next += 10; });
  EXPECT_TRUE(bar.IsActive());
  EXPECT_TRUE(bar.backButton->active());
  EXPECT_EQ(bar.title->text(), "Color Splash");
  EXPECT_EQ(bar.nextText->text(), "Next");
  bar.backButton->click();
  bar.nextButton->click();
  EXPECT_EQ(back, 10);
  EXPECT_EQ(next, 10);
  ui->uiStudioStart->Show();  // the start screen hides the bar
  EXPECT_FALSE(bar.IsActive());
}

TEST_F(OverlaysTest, TheDialogHoldsOneCallbackThatRunsBeforeItCloses) {
  UIAlerts& alerts = *ui->uiAlerts;
  std::vector<std::string> calls;
  alerts.ShowConfirmation("first", [&](bool yes) { calls.push_back(yes ? "first yes" : "first no"); }, true);
  // Replaces the first question without answering it, so "first no" must not appear in calls. The
  // " open" suffix is added only if the dialog is still showing while the callback runs, which
  // pins the order of callback and closing.
  alerts.ShowConfirmation("<b>second</b>", [&](bool yes) {
    calls.push_back(std::string(yes ? "second yes" : "second no") + (alerts.IsShowingConfirmation() ? " open" : ""));
  }, false);
  EXPECT_EQ(alerts.ConfirmationText(), "<b>second</b>");
  EXPECT_FALSE(alerts.confirmation->cancelButton->active());
  alerts.confirmation->acceptButton->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"second yes open"}));
  EXPECT_FALSE(alerts.IsShowingConfirmation());

  alerts.ShowConfirmation("third", nullptr, true);  // a null callback only closes
  // The second question hid the cancel button, so this also shows that each call sets its
  // visibility anew.
  EXPECT_TRUE(alerts.confirmation->cancelButton->active());
  alerts.confirmation->cancelButton->click();
  EXPECT_FALSE(alerts.IsShowingConfirmation());
  EXPECT_EQ(calls.size(), 1u);
}

// A question whose answer asks another: the second stays open with its own text and callback,
// for both buttons.
TEST_F(OverlaysTest, AFollowUpDialogShownFromAnAnswerStaysOpen) {
  UIAlerts& alerts = *ui->uiAlerts;
  // The callback runs before the dialog closes, so a close that followed blindly would take the
  // second question down with the first. Both buttons are tried because either one can give the
  // first answer.
  for (Button* first : {alerts.confirmation->acceptButton, alerts.confirmation->cancelButton}) {
    std::vector<std::string> calls;
    alerts.ShowConfirmation(
        "first",
        [&](bool) {
          alerts.ShowConfirmation(
              "second", [&](bool yes) { calls.push_back(yes ? "second yes" : "second no"); }, false);
        },
        true);
    first->click();
    ASSERT_TRUE(alerts.IsShowingConfirmation());
    EXPECT_EQ(alerts.ConfirmationText(), "second");
    EXPECT_FALSE(alerts.confirmation->cancelButton->active());
    alerts.confirmation->acceptButton->click();
    EXPECT_FALSE(alerts.IsShowingConfirmation());
    EXPECT_EQ(calls, (std::vector<std::string>{"second yes"}));
  }
}

TEST_F(OverlaysTest, InfoPanelShowsTheTextAndClosesFromItsButton) {
  ui->uiInfo->Show("Some help");
  EXPECT_TRUE(ui->uiInfo->IsActive());
  EXPECT_EQ(ui->uiInfo->infoText->text(), "Some help");
  ui->uiInfo->closeButton->click();
  EXPECT_FALSE(ui->uiInfo->IsActive());
}

TEST_F(OverlaysTest, AHeldButtonRunsAtThePressThenEveryFrame) {
  HoldButton idle(&clock);
  idle.OnPointerDown({});
  clock.Tick(1.0 / 30);  // nothing bound: nothing happens

  HoldButton held(&clock);
  int calls = 0;
  held.Init([&] { ++calls; });
  held.OnPointerDown({});
  EXPECT_EQ(calls, 1);
  // One call at the press plus one for each of the 30 ticks makes 31; the tick after the release
  // must add none.
  for (int i = 0; i < 30; ++i) clock.Tick(1.0 / 30);  // one second
  EXPECT_EQ(calls, 31);
  held.OnPointerUp({});
  clock.Tick(1.0 / 30);
  EXPECT_EQ(calls, 31);
}

TEST_F(OverlaysTest, ALinkOpensItsValueAndPlainTextNothing) {
  OpenHyperlinks links(&app);
  links.onLabelClicked("https://example.org/help");
  links.onLabelClicked("");
  EXPECT_EQ(app.openedUrls, QStringList{"https://example.org/help"});
}

// The file dialog opens in the Pictures folder, home where there is none, never the working
// directory; pictures are the filter it starts with.
TEST_F(OverlaysTest, TheFileDialogOpensInPicturesWithPicturesFirst) {
  UIFilePicker& picker = *ui->filePicker;
  EXPECT_TRUE(picker.nameFilters().first().startsWith("Photos ("));
  EXPECT_EQ(picker.nameFilters().last(), "All files (*)");
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  ASSERT_FALSE(pictures.isEmpty());
  // Where the folder already exists, only the first case can be checked, and the early return
  // keeps the test from creating or removing a user's real folder.
  const bool existed = QDir(pictures).exists();
  if (existed) {
    EXPECT_EQ(picker.startFolder(), QUrl::fromLocalFile(pictures));
    return;
  }
  EXPECT_EQ(picker.startFolder(), QUrl::fromLocalFile(QDir::homePath()));
  EXPECT_EQ(ui->sharePanel->SaveFolder(), QDir::homePath());
  ASSERT_TRUE(QDir().mkpath(pictures));
  // The same picker object gives a new answer once the folder exists, so the location is looked up
  // on each call and not kept from construction.
  EXPECT_EQ(picker.startFolder(), QUrl::fromLocalFile(pictures));
  EXPECT_EQ(ui->sharePanel->SaveFolder(), pictures);
  // Removes the folder made above; rmdir deletes only an empty directory.
  QDir().rmdir(pictures);
}

TEST_F(OverlaysTest, ThePickerAndTheCaptureViewAnswerOnceAndANewOneCancelsTheOld) {
  std::vector<QString> answers;
  auto record = [&](const QString& p) { answers.push_back(p); };
  UIFilePicker& picker = *ui->filePicker;
  EXPECT_EQ(picker.title(), "Select a Photo");
  EXPECT_TRUE(picker.nameFilters().first().contains("*.jpg"));
  picker.Open(record);
  // Opening again answers the pending request with an empty path, so answers holds "" first and
  // then the accepted file. The later rejection finds no callback waiting and adds nothing.
  picker.Open(record);  // the first is answered as cancelled
  picker.accepted(QUrl::fromLocalFile("/photos/a.png"));
  picker.rejected();  // nothing left to answer
  EXPECT_EQ(answers, (std::vector<QString>{"", "/photos/a.png"}));

  answers.clear();
  UICameraCapture& camera = *ui->cameraCapture;
  camera.Open(record);
  EXPECT_TRUE(camera.IsActive());
  EXPECT_TRUE(camera.targetPath().endsWith(".jpg"));
  camera.saved(camera.targetPath());
  EXPECT_FALSE(camera.IsActive());
  camera.Open(record);
  {
    // The capture lasts just for this block: the reason for the failure goes to the log, while the
    // callback gets only an empty path.
    LogCapture log;
    camera.failed("busy");
    EXPECT_TRUE(log.Contains("busy"));
  }
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].isEmpty());
  EXPECT_TRUE(answers[1].isEmpty());
}
