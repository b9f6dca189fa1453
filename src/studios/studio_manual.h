#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/image.h"
#include "core/manual_edit.h"
#include "core/vec2.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// The manual brush engine: the photo in colour below a grey layer whose alpha the brush sets to 0
// (colour shows) or 1 (grey covers). The edit is kept as its strokes (ManualEdit): undo and redo
// step through them, and the mask is the bake with them replayed.
class StudioManual : public StudioObject {
  Q_OBJECT
 public:
  static constexpr int MinBrushSize = 10;
  static constexpr int MaxBrushSize = 100;
  static constexpr float kCanvasWidth = 1000.f;

  explicit StudioManual(const StudioLinks& links, QObject* parent = nullptr);
  ~StudioManual() override;

  void StartPhoto();
  // Back from the publish step: the working image made again as it was.
  void StartFromBack();
  // Closed (on to the publish step, which holds its own picture): the working image goes with the
  // GPU copies; the bake's alpha and the strokes stay, so Back rebuilds it exactly.
  void End();
  // Back to the splash step: the next Next bakes again, so the mask and the photo go (the strokes
  // stay, to be replayed over the new bake).
  void EndForBack();
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  void ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }
  // The selection view: the colour the bake and the strokes keep tinted over the grey photo.
  void ShowSelection(bool on);
  bool ShowsSelection() const;
  // The before/after split: this share of the photo's width, from its left, shows the photo
  // without the edit; 0 none.
  void ShowSplit(float share) { Canvas().SetClipLeft(kGreyLayer, share); }
  float SplitShare() const { return Canvas().Layer(kGreyLayer).clipLeft; }

  // Paints the brush, of diameter cursorSize image pixels, along from the stroke's last point to
  // (posx, posy) (a first point: there alone), with no gap between the discs: erase true sets
  // alpha 0 (the colour shows), false alpha 1 (grey covers). isFirstPoint begins a stroke, which
  // keeps the brush (erase, cursorSize, offset) of its first point; later points only add to it. A
  // stroke becomes an undo step, and drops what could be redone, once it has stamped.
  void ChangeVisibility(bool erase, int cursorSize, int posx, int posy, bool isFirstPoint,
                        float offset = 0.f);
  // The brush the next strokes take at their first point: hardness and opacity 0..1, and the smart
  // brush (only colours near the one under the first disc change).
  void SetBrush(float hardness, float opacity, bool smart) {
    hardness_ = BrushUnit(hardness);
    opacity_ = BrushUnit(opacity);
    smart_ = smart;
  }
  // Takes back the last stroke in effect: the bake with the strokes before it replayed.
  void UndoLastMove();
  // Puts back the last stroke undone.
  void RedoLastMove();
  bool CanUndoMove() const { return edit_.CanUndo(); }
  bool CanRedoMove() const { return edit_.CanRedo(); }
  // The rendered result, as a new image the caller owns.
  ImagePtr GetFinalTexture() { return realTexture ? RenderAndReadBack() : nullptr; }
  // The same picture handed to the next step on the GPU, without a CPU copy (see RenderAndHandOver).
  // The working image's pixels go with it, before the next step makes its own target: the step is
  // closing, and Back makes them again from the bake's alpha and the strokes.
  ImagePtr HandOverFinalPicture();

  const ImagePtr& WorkingImage() const { return workingImage; }
  // The strokes, in the working image's pixels; ReplayEdit draws them onto a mask of any size.
  const ManualEdit& Edit() const { return edit_; }
  // Whether strokes in effect were drawn on `photo` (kept for it across Back to the splash step).
  bool HasStrokesOn(const ImagePtr& photo) const {
    return photo && edit_.CanUndo() && editPhoto_.lock() == photo;
  }
  // The strokes of a reopened edit, drawn on `photo` (at its size): the step opens on them, with
  // each one in the undo list.
  void RestoreEdit(ManualEdit edit, const ImagePtr& photo) {
    edit_ = std::move(edit);
    editPhoto_ = photo;
    strokeOpen_ = false;
  }

 private:
  static constexpr int kColourLayer = 0;
  static constexpr int kGreyLayer = 1;

  // The working image's alpha from the bake, without strokes.
  void ResetToBake();
  // Publishes the whole working image after a pass over it.
  void ApplyAll();
  // The working image from the photo, the bake's alpha and the strokes, when End let it go.
  void RestoreWorkingImage();
  // The filters the photo was baked with: the smart brush's distance comes from them.
  FilterList Filters() const;
  // The stroke being painted is over (undo, redo, leaving): its per-pixel records go.
  void CloseStroke();

  // The working image: the splash step's bake, shared, which the brush then draws into in place.
  ImagePtr workingImage;
  RenderTargetPtr realTexture;
  ManualEdit edit_;
  // The photo the edit was drawn on: the same photo again (Back to the splash step and on) keeps it.
  std::weak_ptr<const Image> editPhoto_;
  // The stroke being drawn, until its first stamp makes it part of the edit.
  BrushStroke pending_;
  bool strokeOpen_ = false;
  bool strokeInEdit_ = false;
  BrushPath path_;
  StrokePainter painter_;
  float hardness_ = 1.f;
  float opacity_ = 1.f;
  bool smart_ = false;
  std::vector<std::uint8_t> bakedAlpha_;
};

}  // namespace halvane
