#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/fakes/fake_camera_service.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_share_service.h"
#include "studios/app_controller_interface.h"

namespace halvane {

class AppWindow;

// Walks the app through its screens and saves a screenshot (PNG) of each into a folder, then quits.
// Each step does something, waits for the app's own state to say it is done (never for a time),
// and grabs the window:
//   demo.AddStep({"splash", [&app] { app.StartEditing(StudioEditMode::Splash); }, Shown(app, AppState::Studio)});
// Before every shot the app is also at rest: no frames wanted, nothing on the worker pool, no
// clean-up of a mask pending, no save running, no picture, loader or popup on its way.
class DemoRunner : public QObject {
 public:
  using Ready = std::function<bool()>;
  struct Step {
    QString name;                   // the file is "<nn>-<name>.png"; empty takes no screenshot
    std::function<void()> action;   // may be empty
    Ready ready = {};               // what the step waits for besides the rest; empty: the rest only
  };
  // A step that waits longer fails the walk, naming what it waited for.
  static constexpr int kStepTimeoutMs = 30000;

  DemoRunner(AppWindow& app, QString folder);
  void AddStep(Step step) { steps_.push_back(std::move(step)); }
  // Starts the walk; the application quits when it is done, with exit code 1 if a shot failed or
  // a step timed out.
  void Start();
  // What keeps the app from rest now; empty when at rest.
  QString Busy() const;
  // Saves a picture the demo made itself (not the window) as the next shot, "<nn>-<name>.png".
  bool SavePicture(const QString& name, const QImage& picture);

  // A camera that has not been allowed yet, to show the permission message; the real one meanwhile.
  FakeCameraService askingCamera;
  ICameraService* realCamera = nullptr;
  // Services that fail, to show what the user is told.
  FakeShareService failingShare;
  FakeGalleryService failingGallery;
  IShareService* realShare = nullptr;
  IGalleryService* realGallery = nullptr;

 private:
  void Begin(std::size_t step);
  void Poll();
  bool Shoot(int index, const QString& name);

  AppWindow& app_;
  QString folder_;
  std::vector<Step> steps_;
  std::size_t current_ = 0;
  // Polls in a row that found the step done and the app at rest: posted work lands in between.
  int quiet_ = 0;
  QTimer poll_;
  QElapsedTimer waited_;
  int shots_ = 0;
  bool failed_ = false;
};

// The flow in `state` with its loading overlay down.
DemoRunner::Ready Shown(AppWindow& app, AppState state);

// The app's screens, in the order a user meets them.
void AddDemoSteps(DemoRunner& demo, AppWindow& app);

}  // namespace halvane
