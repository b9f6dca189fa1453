#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/image.h"
#include "core/recipe.h"
#include "platform/photo_source.h"

namespace halvane {

// The step of the flow.
enum class AppState { Start = 0, Studio = 1, Manual = 2, Publish = 3 };

// The edit mode the user chose: "Color Splash", "Swap Color", "Color Frame".
enum class StudioEditMode { Splash = 0, SwapColor = 1, Frame = 2 };

// A saved edit to reopen: its recipe, and the kept original the intake brings in for it (the edit
// reopens only on a photo brought in from that path).
struct ReopenEdit {
  Recipe recipe;
  QString photoPath;
};

// What the studios and screens ask of the flow controller, which lives above them. They are handed
// it by the app's composition root.
class IAppController {
 public:
  virtual ~IAppController() = default;
  virtual AppState GetAppState() const = 0;
  virtual StudioEditMode EditMode() const = 0;
  virtual void ChangeEditMode(StudioEditMode mode) = 0;
  virtual void SetInitialTexture(ImagePtr texture) = 0;
  virtual ImagePtr GetInitialTexture() const = 0;
  // What the photo brought in came from (its bytes and EXIF), for the save; null for the built-in
  // picture. Set at intake beside the texture. A controller that keeps none saves without EXIF.
  virtual void SetInitialSource(std::shared_ptr<const PhotoSource>) {}
  virtual std::shared_ptr<const PhotoSource> GetInitialSource() const { return nullptr; }
  // The "Keep location" setting: whether a save carries the photo's GPS position.
  virtual bool KeepLocation() const { return false; }
  // The "Clean edges" setting: splash and swap masks soft and cleaned (true) or the bare match rule.
  virtual bool CleanEdges() const { return false; }
  // The longer side a save may have: 0 for the photo's own size ("Save at full size"), else the cap.
  virtual int SaveMaxSide() const { return 0; }
  // The "Keep originals to edit again" setting: a save keeps the photo it started from.
  virtual bool KeepOriginals() const { return false; }
  // The next photo brought in from `edit.photoPath` opens its mode as the recipe left it; none:
  // photos open afresh.
  virtual void SetReopenEdit(std::optional<ReopenEdit> edit) { (void)edit; }
  virtual void Next() = 0;
  virtual void Back() = 0;
  // The user's back (a screen's back button): as Back, but leaving an edit asks first.
  virtual void GoBack() { Back(); }
  virtual bool HasRatedApp() const = 0;
  virtual void SetHasRatedApp(bool value) = 0;
};

}  // namespace halvane
