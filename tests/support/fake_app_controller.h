#pragma once

#include "studios/app_controller_interface.h"

namespace halvane::test {

// The flow controller as the studios and screens see it: holds a photo and a mode, counts Next and
// Back. A test hands it to what it builds through the links' `flow`.
class FakeAppController : public IAppController {
 public:
  AppState GetAppState() const override { return state; }
  StudioEditMode EditMode() const override { return mode; }
  void ChangeEditMode(StudioEditMode m) override { mode = m; }
  void SetInitialTexture(ImagePtr tex) override { photo = std::move(tex); }
  ImagePtr GetInitialTexture() const override { return photo; }
  void SetInitialSource(std::shared_ptr<const PhotoSource> s) override { source = std::move(s); }
  std::shared_ptr<const PhotoSource> GetInitialSource() const override { return source; }
  bool KeepLocation() const override { return keepLocation; }
  bool CleanEdges() const override { return cleanEdges; }
  void Next() override { ++nextCount; }
  void Back() override { ++backCount; }
  bool HasRatedApp() const override { return valorated; }
  void SetHasRatedApp(bool v) override { valorated = v; }

  AppState state = AppState::Start;
  StudioEditMode mode = StudioEditMode::Splash;
  ImagePtr photo;
  std::shared_ptr<const PhotoSource> source;
  bool keepLocation = false;
  bool cleanEdges = false;
  int nextCount = 0;
  int backCount = 0;
  bool valorated = false;
};

}  // namespace halvane::test
