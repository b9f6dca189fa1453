#pragma once

namespace halvane {

class IAppServices;
class ICameraService;
class IGalleryService;
class IImageLoader;
class IInput;
class IPreferenceStore;
class IShareService;
class OriginalsStore;
class FrameClock;

// The platform's services: the desktop ones in the app, test doubles in the tests. The composition
// root hands them to every object through its links; the objects are owned by whoever made them and
// must outlive their use.
struct Services {
  IAppServices* app = nullptr;
  IPreferenceStore* preferences = nullptr;
  IInput* input = nullptr;
  IImageLoader* images = nullptr;
  IGalleryService* gallery = nullptr;
  ICameraService* camera = nullptr;
  IShareService* share = nullptr;
  FrameClock* clock = nullptr;
  // The photos edits started from; null keeps none.
  OriginalsStore* originals = nullptr;
};

}  // namespace halvane
