#pragma once

namespace halvane {

class IAppServices;
class ICameraService;
class IGalleryService;
class IImageLoader;
class IInput;
class IPreferenceStore;
class IShareService;
class FrameClock;

// The platform services in force. main() installs the desktop ones, tests install doubles;
// the objects are owned by whoever installs them and must outlive their use.
struct Services {
  IAppServices* app = nullptr;
  IPreferenceStore* preferences = nullptr;
  IInput* input = nullptr;
  IImageLoader* images = nullptr;
  IGalleryService* gallery = nullptr;
  ICameraService* camera = nullptr;
  IShareService* share = nullptr;
  FrameClock* clock = nullptr;
};

Services& Platform();
// Replaces the services in force and returns the previous set.
Services InstallServices(const Services& services);

}  // namespace halvane
