// The real scene on a desktop keyboard: Tab walks a screen's controls in order, Space or Enter
// presses them. Run alone (RUN_SERIAL): another test's window on the shared display would take the
// keyboard focus.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "support/scene_find.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

using namespace halvane;
using halvane::test::FindIn;
using halvane::test::WaitFor;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gallery.isValid());
    app = std::make_unique<AppWindow>(gallery.path());
    ASSERT_TRUE(app->Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  void TearDown() override { app.reset(); }
  QQuickItem* Find(const char* name) { return FindIn(app->Window()->contentItem(), QString::fromLatin1(name)); }

  QTemporaryDir gallery;
  std::unique_ptr<AppWindow> app;
};

// Tab moves through the start section's controls in reading order; Space and Enter press them.
TEST_F(KeyboardTest, TabWalksTheStartSectionAndSpaceOrEnterPresses) {
  QQuickWindow* w = app->Window();
  w->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  ASSERT_TRUE(WaitFor([&] { return Find("modeSplash") != nullptr; }));
  QStringList order;
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(w, Qt::Key_Tab);
    QQuickItem* focused = w->activeFocusItem();
    order << (focused ? focused->objectName() : QStringLiteral("(none)"));
  }
  EXPECT_EQ(order.join(", ").toStdString(),
            "modeSplash, modeSwap, modeFrame, startInfo, facebook, instagram, tabStart, tabGallery, tabSettings");

  // Back to the second card: Space chooses its mode and opens the select-photo panel.
  UIStudioStart_Start& section = *app->Ui().uiStudioStart->startSection;
  while (w->activeFocusItem() && w->activeFocusItem()->objectName() != "modeSwap") QTest::keyClick(w, Qt::Key_Tab);
  QTest::keyClick(w, Qt::Key_Space);
  ASSERT_TRUE(WaitFor([&] { return section.selectPhotoPanel->active(); }));
  EXPECT_EQ(app->Controller().EditMode(), StudioEditMode::SwapColor);
  section.OnCloseSelectPhoto();

  // Enter on a button of Qt's own presses it too.
  while (w->activeFocusItem() && w->activeFocusItem()->objectName() != "startInfo") QTest::keyClick(w, Qt::Key_Tab);
  ASSERT_TRUE(w->activeFocusItem() && w->activeFocusItem()->objectName() == "startInfo");
  ASSERT_TRUE(app->Ui().uiStudioStart->startSection->infoButton->interactable());
  QTest::keyClick(w, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return app->Ui().uiInfo->IsActive(); }));
  app->Ui().uiInfo->Hide();

  // Enter on a section tab switches to its section.
  while (w->activeFocusItem() && w->activeFocusItem()->objectName() != "tabSettings") QTest::keyClick(w, Qt::Key_Tab);
  QTest::keyClick(w, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return app->Ui().uiStudioStart->settingsSection->IsActive(); }));

  // Enter on a switch flips it, as a click does.
  UIStudioStart_Settings& settings = *app->Ui().uiStudioStart->settingsSection;
  for (int i = 0; i < 20 && !(w->activeFocusItem() && w->activeFocusItem()->objectName() == "keepLocation"); ++i)
    QTest::keyClick(w, Qt::Key_Tab);
  ASSERT_TRUE(w->activeFocusItem() && w->activeFocusItem()->objectName() == "keepLocation");
  const bool was = settings.keepLocationToggle->isOn();
  QTest::keyClick(w, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return settings.keepLocationToggle->isOn() != was; }));
  EXPECT_EQ(w->activeFocusItem()->property("checked").toBool(), !was);
}
