#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/filter.h"
#include "core/image.h"
#include "core/mask_cleanup.h"
#include "platform/background_task.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// What the splash and swap studios share: the source photo in colour below, the working image
// above drawn by the studio's own material, both filling a canvas as wide as kCanvasWidth, rendered
// into a target of the photo's pixel size; and the filter list of the last PrepareColorsAsync.
// Until a bake the working image is the photo itself (the shaders read only its colour, which a
// bake never changes); a bake makes a picture of its own, which is never written into again, so
// the next step may share it. Closed, the studio lets go of the bake and the cleaned mask.
class PhotoStudio : public StudioObject {
  Q_OBJECT
 public:
  // The canvas is this many units wide; its height follows the photo's aspect.
  static constexpr float kCanvasWidth = 1000.f;

  QString GetOriginalPhotoName() const { return originalTextureName; }
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  // The source photo itself, not a copy.
  ImagePtr GetOriginalTexture() const { return initialPhoto; }
  // A new, separate copy of the working image; the caller owns it.
  ImagePtr GetBlackTextureCopy() const { return workingImage ? workingImage->Copy() : nullptr; }
  // The working image for a next step that draws into it: the bake's own picture, shared, since
  // this studio never writes into it again; a copy while it is still the photo.
  ImagePtr ShareWorkingImage() const {
    if (!workingImage) return nullptr;
    return workingImage == initialPhoto ? workingImage->Copy() : workingImage;
  }
  // How grey the rest goes, 0 (its own colour) to 1 (grey, the default), held to that range; it
  // feeds the working layer's shader only. Swap in colour shows no grey, whatever it is.
  void SetGreyStrength(float grey);
  float GreyStrength() const { return greyStrength_; }
  // True shows only the colour photo; false shows the working layer again.
  void ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }
  // The selection view: what the filters keep tinted over the grey photo, in place of the edit.
  void ShowSelection(bool on);
  bool ShowsSelection() const;
  // The before/after split: this share of the photo's width, from its left, shows the photo
  // unedited; 0 none.
  void ShowSplit(float share) { Canvas().SetClipLeft(kGreyLayer, share); }
  float SplitShare() const { return Canvas().Layer(kGreyLayer).clipLeft; }
  // No split and no selection view: what a next step takes is the edit itself.
  void EndComparing() {
    ShowSplit(0.f);
    ShowSelection(false);
  }
  // The source photo's colour at (x, y), row 0 at the bottom, clamped to the edges.
  Color GetColorAtPosition(int x, int y) const { return initialPhoto ? initialPhoto->GetPixel(x, y) : Color{}; }
  // At start-up: no filters, closed.
  void Init() {
    _lastKeptColors = {};
    End();
  }
  // Back from the next step: the bake undone, the studio open again.
  void StartFromBack() {
    ResetColorsOnBack();
    SetActive(true);
  }
  // Closing drops a bake still running, and what only the open studio needs: the bake's picture
  // (Back comes to the photo unmasked anyway) and the cleaned mask.
  void End() {
    bake_.Cancel();
    SetActive(false);
    ForgetCleanMask();
    ReleaseMaskImage();
    UsePhotoAsWorkingImage();
  }
  // Keeps the filters (values: a worker may read them while the screens change theirs) and sends
  // them to the working layer's shader; no pass over the pixels.
  virtual void PrepareColorsAsync(const FilterList& keptColors) = 0;
  // The bake of the filters of the last PrepareColorsAsync into the working image.
  void ApplyColorsOnTexture();
  // The same bake on a worker, so the screen keeps its frames: it works on a copy of the working
  // image, which replaces the working image's pixels when it lands on the main thread. A newer bake
  // or End() drops one still running, so a superseded bake never lands.
  void ApplyColorsOnTextureAsync();
  // True from ApplyColorsOnTextureAsync until its bake landed or was dropped.
  bool IsBaking() const { return bake_.Busy(); }
  // A clean-up of the mask is waiting for the filters to settle, or running.
  bool IsCleaningMask() const { return settle_.isActive() || cleaning_.isRunning(); }

  const ImagePtr& WorkingImage() const { return workingImage; }

  // Whether masks are soft and cleaned ("Clean edges"), as the flow controller says when the photo starts.
  bool CleanEdges() const { return cleanEdges_; }
  // An edit reopened as it was saved keeps its own "Clean edges", whatever the setting says now.
  void SetCleanEdges(bool on) { cleanEdges_ = on; }
  // Whether the preview draws by a mask made on the CPU: with edges cleaned, or when a filter
  // applies only in its regions (which only the mask's labelling finds).
  bool MasksFilters() const { return cleanEdges_ || AnyOnlyHere(_lastKeptColors); }
  // The mask of the current filters (cleaned, and cut to the regions of the OnlyHere filters), made
  // now on this thread if the worker has not delivered it yet, and shown; null when the preview
  // draws by no mask (MasksFilters) or there is no photo.
  std::shared_ptr<const MatchMask> FinishCleanMask();
  // The cleaned mask the preview shows, null until one is ready for the current filters.
  std::shared_ptr<const MatchMask> ShownCleanMask() const { return shownMask_; }

  // How long the filters must rest before the clean-up starts on a worker.
  static constexpr int kCleanMaskSettleMs = 250;
  const FilterList& LastKeptColors() const { return _lastKeptColors; }

 private:
  // The filters leave the list (the shader keeps them) and the working image is unmasked again:
  // the photo itself, as a bake without filters would leave it for the shaders.
  void ResetColorsOnBack() {
    _lastKeptColors.clear();
    ForgetCleanMask();
    UsePhotoAsWorkingImage();
  }
  // The shown mask no longer belongs to the filters; no new one is asked for. `keepDrawing` leaves
  // it in the shader until the next one lands.
  void ForgetCleanMask(bool keepDrawing = false);
  // The working layer draws the photo itself again; a bake's picture is let go.
  void UsePhotoAsWorkingImage();
  // The shader lets go of the cleaned mask's picture, and so does the studio.
  void ReleaseMaskImage();
  // The shown cleaned mask when it is of the pixels a bake would start from; else null.
  std::shared_ptr<const MatchMask> CurrentCleanMask() const;
  // The bake's result becomes the working image, a picture of its own.
  void SetBakedWorkingImage(std::vector<Color32>&& pixels);

 protected:
  static constexpr int kColourLayer = 0;  // originalImage
  static constexpr int kGreyLayer = 1;    // blackImage

  // The mode's bake of `filters` over w x h pixels: a free function, since it runs on a worker
  // that may outlive the studio. `cleaned` is the cleaned mask of these pixels and filters when
  // the preview has it already (null otherwise), so a bake by the cleaned mask need not make it again.
  using BakeFn = void (*)(std::span<Color32> pixels, int w, int h, std::span<const Filter> filters,
                          const MatchMask* cleaned);
  virtual BakeFn Baker() const = 0;
  // Whether the mode's shader picks one filter a pixel, and so needs a scoped mask's owners.
  virtual bool WantsMaskOwners() const { return false; }
  // The mode's cleaned mask of some filters (CleanMatchMask unless the mode matches otherwise), free
  // for the same reason; and what it adds once a mask shows.
  using MaskFn = CleanMaskFn;
  virtual MaskFn Masker() const;
  virtual void MaskShown(const MatchMask&) {}

  // `material` draws the working layer.
  PhotoStudio(const StudioLinks& links, MaterialPtr material, QObject* parent);
  // Sets up the photo the flow holds (or the built-in picture) with a fresh working copy and a new
  // target; false, with a log line, when there is no photo.
  bool StartOnHeldPhoto();

  // After the filters change: the working layer's material shows the soft match at once (or the
  // plain rule with edges not cleaned) and a clean-up is asked for once they settle.
  void MaskFiltersChanged();

  ImagePtr initialPhoto;
  ImagePtr workingImage;  // the working image: the photo itself until a bake
  RenderTargetPtr realTexture;
  QString originalTextureName = QStringLiteral("Halvane");
  FilterList _lastKeptColors;

 private:
  void StartCleanMask();
  // Whether two lists differ at most in their filters' spreads.
  static bool SpreadsOnly(const FilterList& before, const FilterList& after);
  // The mask the preview shows: the scoped one when a filter applies only here, else the cleaned one.
  static MatchMask MakeMask(const Image& photo, const FilterList& filters, bool cleanEdges, bool owners, MaskFn mask);
  void ShowCleanMask(std::uint64_t generation, std::shared_ptr<const MatchMask> mask);
  // The mask's weights (and owners) as the working layer's _MaskTex, drawn from now on.
  void DrawMask(const MatchMask& mask);

  bool cleanEdges_ = false;
  float greyStrength_ = 1.f;
  std::uint64_t maskGeneration_ = 0;  // bumps with every change of the filters or the photo
  std::uint64_t shownGeneration_ = 0;
  std::shared_ptr<const MatchMask> shownMask_;
  // The filters the shown or coming mask is made for, every field: a change of any remakes it.
  FilterList maskFilters_;
  ImagePtr maskImage_;
  QTimer settle_;
  QFutureWatcher<std::shared_ptr<const MatchMask>> cleaning_;
  std::uint64_t cleaningGeneration_ = 0;

  BackgroundTask bake_;
};

}  // namespace halvane
