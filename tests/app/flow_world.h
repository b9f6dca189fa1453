#pragma once

#include <memory>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "ui/settings_manager.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>

#include "platform/background_task.h"
#include "platform/desktop_gallery_service.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_share_service.h"
#include "platform/fakes/fake_input.h"
#include "platform/fakes/fake_preference_store.h"
#include "platform/frame_clock.h"
#include "platform/originals_store.h"
#include "platform/qt_image_loader.h"
#include "platform/services.h"
#include "studios/studio_splash.h"
#include "studios/studio_frame.h"
#include "studios/studio_manual.h"
#include "studios/studio_publish.h"
#include "studios/studio_swap.h"
#include "support/test_paths.h"
#include "ui/ui_controller.h"

namespace halvane::test {

// The whole application without a window, wired by the app's own composition root: test doubles
// for the platform and a hand-driven clock, started as the app starts.
struct FlowWorld {
  FlowWorld()
      : root(Services{&app, &preferences, &input, &images, &desktopGallery, nullptr, &share, &clock},
             QStringLiteral("test")),
        studio(&root.Splash()),
        swap(&root.Swap()),
        frame(&root.Frame()),
        manual(&root.Manual()),
        publish(&root.Publish()),
        ui(&root.Ui()),
        controller(&root.Controller()) {
    root.Start();
  }

  // Frames of the clock, with the main thread's queued answers (the gallery's) in between. A job
  // on the thread pool (a decode, a bake) finishes within the frame it started in, so it lands
  // before the next: the frames a step takes stay the same from run to run.
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      BackgroundTask::WaitForAll();
      clock.Tick(1.0 / 30.0);
    }
  }
  // Frames until the publish screen's save has its outcome: the render runs on a worker.
  void TickUntilSaved(int minFrames = 4) {
    Tick(minFrames);
    QElapsedTimer timer;
    timer.start();
    while (ui->uiStudioPublish->saving() && timer.elapsed() < 60000) {
      QThread::msleep(2);
      Tick();
    }
    Tick();
  }
  // Answers from the gallery double instead of the desktop one.
  void UseFakeGallery() { root.PlatformServices().gallery = &fakeGallery; }
  // Saves keep their originals in a folder of the test's own.
  void UseOriginals() { root.PlatformServices().originals = &originals; }

  FakeAppServices app;
  FakePreferenceStore preferences;
  FakeInput input;
  // The app's built-in pictures, read from the source tree instead of the resources.
  QtImageLoader images{SourcePath("assets")};
  FrameClock clock;
  QTemporaryDir albums;
  DesktopGalleryService desktopGallery{albums.path()};
  FakeGalleryService fakeGallery;
  FakeShareService share;
  QTemporaryDir originalsFolder;
  OriginalsStore originals{originalsFolder.path()};
  AppComposition root;
  StudioSplash* studio;
  StudioSwap* swap;
  StudioFrame* frame;
  StudioManual* manual;
  StudioPublish* publish;
  UIController* ui;
  AppController* controller;
};

}  // namespace halvane::test
