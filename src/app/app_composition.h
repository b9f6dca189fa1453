#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/services.h"
#include "ui/screen_links.h"

namespace halvane {

class AppController;
class EditMode;
class ModeTable;
class Registry;
class StepScreen;
class SettingsManager;
class ViewPictures;
class StudioSplash;
class StudioFrame;
class StudioManual;
class StudioPublish;
class StudioSwap;
class UIController;

// The one place the app is wired. Given the platform's services (the desktop's in the app and the
// demo, test doubles in the flow tests), it makes the settings, the view pictures, the studios, the
// screens, the flow controller and QML's registry, and hands each the links it uses (the services
// among them). When it goes, everything it made goes.
class AppComposition {
 public:
  AppComposition(const Services& services, QString version);
  ~AppComposition();
  AppComposition(const AppComposition&) = delete;
  AppComposition& operator=(const AppComposition&) = delete;

  // Starts the flow: settings, studios and screens are set up and the start screen shows.
  void Start();

  const ScreenLinks& Links() const { return links_; }
  // The services every object reaches; the demo swaps one for a double that fails on purpose.
  Services& PlatformServices() { return links_.services; }
  SettingsManager& Settings() { return *settings_; }
  // The pictures the image views publish, for QML's image provider.
  ViewPictures& Pictures() { return *pictures_; }
  StudioSplash& Splash() { return *splash_; }
  StudioSwap& Swap() { return *swap_; }
  StudioFrame& Frame() { return *frame_; }
  StudioManual& Manual() { return *manual_; }
  StudioPublish& Publish() { return *publish_; }
  UIController& Ui() { return *ui_; }
  // The edit modes, each registered once.
  const ModeTable& Modes() const { return *modes_; }
  AppController& Controller() { return *controller_; }

 private:
  // Filled as each object is made; every object keeps a reference to it.
  ScreenLinks links_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<ViewPictures> pictures_;
  std::unique_ptr<StudioSplash> splash_;
  std::unique_ptr<StudioSwap> swap_;
  std::unique_ptr<StudioFrame> frame_;
  std::unique_ptr<StudioManual> manual_;
  std::unique_ptr<StudioPublish> publish_;
  std::unique_ptr<UIController> ui_;
  // Each mode's unit and its step's screen, and the table that names them.
  std::vector<std::unique_ptr<EditMode>> units_;
  std::vector<std::unique_ptr<StepScreen>> screens_;
  std::unique_ptr<ModeTable> modes_;
  std::unique_ptr<AppController> controller_;
  std::unique_ptr<Registry> registry_;
};

}  // namespace halvane
