#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/app_window.h"
#include "core/swap_palette.h"
#include "studios/studio_publish.h"
#include "support/scene_find.h"
#include "support/wait_for.h"
#include "ui/ui_controller.h"

namespace halvane::test {

// The real window with an empty album, driven as a user would, for the tests that walk every screen
// and check each (its names, its language). The walks share the way there.
class SceneTour : public ::testing::Test {
 protected:
  // Opens the app's window on an album in a folder of its own.
  void OpenApp() {
    ASSERT_TRUE(gallery.isValid());
    ASSERT_TRUE(QDir(gallery.path()).mkpath(QString::fromLatin1(StudioPublish::kAlbum)));
    app = std::make_unique<AppWindow>(gallery.path());
    ASSERT_TRUE(app->Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }

  QQuickItem* Find(const char* name) { return FindIn(app->Window()->contentItem(), QString::fromLatin1(name)); }
  // A mouse click on the middle of the shown item named `name`, once it is there.
  void Click(const char* name) {
    QQuickItem* item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (item = Find(name)) != nullptr; })) << name;
    QTest::mouseClick(app->Window(), Qt::LeftButton, {}, item->mapToScene(item->boundingRect().center()).toPoint());
  }
  bool Settled() { return !app->Ui().loading->IsActive(); }

  // Opens `mode` on the built-in picture and adds the first colour suggested where the photo is
  // touched; waits until the filter's row shows the control named `rowControl`.
  void OpenWithAFilter(StudioEditMode mode, const char* rowControl) {
    UIController& ui = app->Ui();
    app->StartEditing(mode);
    // The first frame compiles and runs the mode's shader: seconds on a loaded software renderer.
    ASSERT_TRUE(WaitFor(
        [&] {
          const bool open = mode == StudioEditMode::SwapColor ? ui.uiStudioSwap->IsActive() : ui.uiStudio->IsActive();
          return open && Settled();
        },
        30000));
    Click("imagePointer");
    Click("swatch0");
    ASSERT_TRUE(WaitFor([&] { return Find(rowControl) != nullptr; })) << rowControl;
  }
  // The swap row's destination opens the picker on its own cell, blue, in view.
  void OpenThePickerOnBlue() {
    Click("destinySwatch");
    ASSERT_TRUE(WaitFor([&] { return Find(kBlueCell.c_str()) != nullptr; }));
  }
  const std::string kBlueCell = "pick" + std::to_string(16 * kSwapPaletteShades + 15);

  QTemporaryDir gallery;
  std::unique_ptr<AppWindow> app;
};

}  // namespace halvane::test
