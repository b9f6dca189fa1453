#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

#include "platform/routine.h"
#include "platform/services.h"
#include "studios/app_controller_interface.h"

namespace halvane {

class AppComposition;
class AppController;
class DesktopAppServices;
class DesktopCameraService;
class DesktopGalleryService;
class OriginalsStore;
class DesktopShareService;
class FrameClock;
class ModeTable;
class QtInput;
class UIController;

// The desktop application: makes the platform's desktop services, the app from them (through its
// composition root), loads the scene and runs the frame clock.
class AppWindow : public QObject {
  Q_OBJECT
 public:
  // `galleryFolder` holds the gallery's albums; empty means the user's Pictures folder.
  explicit AppWindow(QString galleryFolder = {}, QObject* parent = nullptr);
  ~AppWindow() override;

  // Loads the scene, starts the flow and the clock; false (with an error line) when the window
  // cannot open.
  bool Start();
  // Drives the flow into the first edit screen of `mode`, on the photo file `photo` through the
  // start screen's intake, or on the built-in picture when `photo` is empty. False when the file
  // cannot be read: the intake's message is logged and the start screen stays.
  bool StartEditing(StudioEditMode mode, const QString& photo = {});
  // The splash step, then on to the manual step once it is open.
  bool StartManualEditing(const QString& photo = {});
  // A photo file the first mode chosen on the start screen starts with.
  void SetStartupPhoto(const QString& path);

  QQuickWindow* Window() const { return window_; }
  FrameClock& Clock() { return *clock_; }
  AppComposition& App() { return *root_; }
  AppController& Controller();
  UIController& Ui();
  // The edit modes, for the command line's --mode.
  const ModeTable& Modes() const;

 private:
  Routine OnToManualRoutine();

  std::unique_ptr<FrameClock> clock_;
  std::unique_ptr<QtInput> input_;
  std::unique_ptr<DesktopAppServices> app_;
  std::unique_ptr<IPreferenceStore> preferences_;
  std::unique_ptr<IImageLoader> images_;
  // The desktop's own kinds: the app gives them its picker, capture view and share panel.
  std::unique_ptr<OriginalsStore> originals_;
  std::unique_ptr<DesktopGalleryService> gallery_;
  std::unique_ptr<DesktopCameraService> camera_;
  std::unique_ptr<DesktopShareService> share_;

  std::unique_ptr<AppComposition> root_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> window_;
  std::unique_ptr<RoutineOwner> starter_;
};

}  // namespace halvane
