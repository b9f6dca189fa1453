#pragma once

#include <vector>

#include "core/image.h"
#include "core/vec2.h"
#include "render/material.h"
#include "studios/frame_definition.h"
#include "studios/studio_object.h"

namespace halvane {

// The frame mode's engine: the photo drawn through one material that lays a frame picture over it,
// in colour inside the frame's colour area and grey outside. The frame moves (texture offset),
// scales (texture scale, kept square on any photo) and swaps its areas; all of it is the shader's
// work. "Next" publishes what it renders.
class StudioFrame : public StudioObject {
  Q_OBJECT
 public:
  // The canvas is this many units wide; its height follows the photo's aspect.
  static constexpr float kCanvasWidth = 1000.f;

  // `frames` are the frames offered, the first the default: the app's own unless given.
  explicit StudioFrame(const StudioLinks& links, QObject* parent = nullptr, std::vector<FrameDefinitionPtr> frames = LoadFrameList());
  ~StudioFrame() override;

  void Init() { End(); }
  void StartPhoto();
  void StartFromBack() { SetActive(true); }
  void End() { SetActive(false); }

  // `newFrame` current, at offset (0, 0), scale 1, areas not swapped.
  void InitNewFrame(const FrameDefinitionPtr& newFrame);
  // The frame picture's offset, absolute.
  void SetOffset(Vec2 delta);
  // The frame picture's scale: x across, x / imageHeightRatio up, so a unit stays square.
  void SetScale(float x);
  void SwapFrameColorAreas() { SetSwapColorAreas(!IsSwapFrameColorAreas); }
  void SetSwapColorAreas(bool newState);

  RenderTargetPtr GetRenderTexture() const { return realTexture; }
  // The rendered picture, the edit whole (no split); the caller owns it.
  ImagePtr GetFinalTexture() {
    if (!realTexture) return nullptr;
    ShowSplit(0.f);
    return RenderAndReadBack();
  }
  // The same picture handed to the next step on the GPU, without a CPU copy (see RenderAndHandOver).
  ImagePtr HandOverFinalPicture() {
    if (!realTexture) return nullptr;
    ShowSplit(0.f);
    return RenderAndHandOver();
  }
  // The before/after split: this share of the photo's width, from its left, shows the photo
  // without the frame; 0 none.
  void ShowSplit(float share) {
    Canvas().SetClipLeft(kPhotoLayer, share);
    // Drawn only while something of it shows.
    Canvas().SetActive(kColourLayer, Canvas().Layer(kPhotoLayer).clipLeft > 0.f);
  }
  float SplitShare() const { return Canvas().Layer(kPhotoLayer).clipLeft; }
  QString GetOriginalPhotoName() const { return originalTextureName; }

  const std::vector<FrameDefinitionPtr>& AvailableFrames() const { return availableFrameList; }
  const FrameDefinitionPtr& CurrentFrame() const { return currentFrame; }
  Vec2 Offset() const { return FrameOffset; }
  Vec2 Size() const { return FrameSize; }
  bool IsSwapped() const { return IsSwapFrameColorAreas; }
  const ImagePtr& Photo() const { return initialPhoto; }
  const MaterialPtr& FrameMaterial() const { return imageFrameMaterial; }

 private:
  static constexpr int kColourLayer = 0;  // the photo as it is, which the split shows
  static constexpr int kPhotoLayer = 1;   // originalImage, through the frame's material

  ImagePtr initialPhoto;
  QString originalTextureName = QStringLiteral("Halvane");
  RenderTargetPtr realTexture;
  float imageHeightRatio = 1.f;
  Vec2 FrameOffset{0.f, 0.f};
  Vec2 FrameSize{1.f, 1.f};
  bool IsSwapFrameColorAreas = false;
  std::vector<FrameDefinitionPtr> availableFrameList;
  MaterialPtr imageFrameMaterial;
  FrameDefinitionPtr currentFrame;
};

}  // namespace halvane
