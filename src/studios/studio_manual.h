#pragma once

#include <vector>

#include "core/color.h"
#include "core/image.h"
#include "core/vec2.h"
#include "render/material.h"
#include "studios/studio_object.h"

namespace halvane {

// One pixel as it was before the brush changed it.
struct UndoMove {
  int x = 0;
  int y = 0;
  Color32 c;
};

// The manual brush engine: the photo in colour below a grey layer whose alpha the brush sets to 0
// (colour shows) or 1 (grey covers), with one level of undo.
class StudioManual : public StudioObject {
  Q_OBJECT
 public:
  static inline StudioManual* instance = nullptr;
  static constexpr int MinBrushSize = 10;
  static constexpr int MaxBrushSize = 100;
  static constexpr float kCanvasWidth = 1000.f;

  explicit StudioManual(QObject* parent = nullptr);
  ~StudioManual() override;

  void StartPhoto();
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }
  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  void ShowOriginal(bool newVal) { Canvas().SetActive(kGreyLayer, !newVal); }

  // Stamps one brush disc of diameter cursorSize image pixels at (posx, posy): erase true sets
  // alpha 0 (the colour shows), false alpha 1 (grey covers).
  void ChangeVisibility(bool erase, int cursorSize, int posx, int posy, bool isFirstPoint);
  void ClearUndo() { lastMoveUndo.clear(); }
  // Puts back every pixel the current stroke changed.
  void UndoLastMove();
  bool CanUndoMove() const { return !lastMoveUndo.empty(); }
  // The rendered result, as a new image the caller owns.
  ImagePtr GetFinalTexture() { return realTexture ? RenderAndReadBack() : nullptr; }

  const ImagePtr& WorkingImage() const { return blackTexture; }
  const std::vector<UndoMove>& LastMoveUndo() const { return lastMoveUndo; }

 private:
  static constexpr int kColourLayer = 0;
  static constexpr int kGreyLayer = 1;

  ImagePtr blackTexture;  // the working image
  RenderTargetPtr realTexture;
  std::vector<UndoMove> lastMoveUndo;
  Vec2 lastPoint{0.f, 0.f};
  // Always equal to the working image, so a dab never reads the image back.
  std::vector<Color32> _allTexturePixels;
  std::vector<Color32> _pixelsHelper;
};

}  // namespace halvane
