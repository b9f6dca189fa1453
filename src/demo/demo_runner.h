#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

#include "platform/fakes/fake_camera_service.h"
#include "platform/fakes/fake_gallery_service.h"
#include "platform/fakes/fake_share_service.h"
#include "platform/routine.h"

namespace halvane {

class AppWindow;

// Walks the app through its screens and saves a screenshot (PNG) of each into a folder, then quits.
// Each step does something, lets the app run for a while, and grabs the window.
class DemoRunner : public RoutineOwner {
 public:
  struct Step {
    QString name;                   // the file is "<nn>-<name>.png"; empty takes no screenshot
    std::function<void()> action;   // may be empty
    double settleSeconds = 0.5;     // frame time to let pass before the screenshot
  };

  DemoRunner(AppWindow& app, QString folder);
  void AddStep(Step step) { steps_.push_back(std::move(step)); }
  // Starts the walk; the application quits when it is done, with exit code 1 if a shot failed.
  void Start();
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
  Routine Walk();
  bool Shoot(int index, const QString& name);

  AppWindow& app_;
  QString folder_;
  std::vector<Step> steps_;
  int shots_ = 0;
  bool failed_ = false;
};

// The app's screens, in the order a user meets them.
void AddDemoSteps(DemoRunner& demo, AppWindow& app);

}  // namespace halvane
