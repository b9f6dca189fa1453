/*
 * Drives the frame step through one material's settings, with no pass over the photo's pixels. The
 * constructor builds two canvas layers, StartPhoto puts the same photo in both and fits the canvas
 * and target to it, and InitNewFrame loads a frame picture and resets its placement. The setters
 * keep each value in a field and in the material together.
 */
#include "studios/studio_frame.h"

#include "core/frame_reference.h"
#include "platform/log.h"

namespace halvane {

namespace {
// Where a frame has no readable picture, the whole photo stays in colour.
ImagePtr AllColourPicture() {
  // Made on the first call and shared by every studio afterwards, so nobody may draw into it.
  static const ImagePtr picture = [] {
    auto p = std::make_shared<Image>(1, 1, "all-colour");
    p->SetPixel32(0, 0, {255, 0, 0, 255});
    p->Apply();
    return p;
  }();
  return picture;
}
}  // namespace

StudioFrame::StudioFrame(const StudioLinks& links, QObject* parent, std::vector<FrameDefinitionPtr> frames)
    : StudioObject(links, parent),
      availableFrameList(std::move(frames)),
      imageFrameMaterial(std::make_shared<Material>(QStringLiteral(":/shaders/frame.frag"))) {
  Canvas().SetSize(kCanvasWidth, kCanvasWidth);
  // Added first so that its index is kColourLayer; the framed layer after it becomes kPhotoLayer.
  Canvas().AddLayer({Canvas().Bounds(), nullptr,
                     std::make_shared<Material>(QStringLiteral(":/shaders/passthrough.frag")), false});
  Canvas().AddLayer({Canvas().Bounds(), nullptr, imageFrameMaterial, true});
  imageFrameMaterial->SetTexture(frame::kFrameTex, AllColourPicture());
  imageFrameMaterial->SetTextureNearest(frame::kFrameTex, true);  // the shader filters it
  imageFrameMaterial->SetInt(frame::kSwapColorAreas, 0);
  if (availableFrameList.empty()) qCWarning(lcStudio) << "StudioFrame: no frames to offer";
}

StudioFrame::~StudioFrame() = default;

void StudioFrame::StartPhoto() {
  const ImagePtr photo = HeldPhotoOrBuiltIn();
  if (!photo || photo->IsEmpty()) {
    qCWarning(lcStudio) << "StudioFrame: no photo to start from";
    return;
  }
  initialPhoto = photo;
  originalTextureName = QString::fromStdString(photo->Name());
  imageFrameMaterial = Canvas().Layer(kPhotoLayer).material;
  Canvas().SetImage(kColourLayer, initialPhoto);
  Canvas().SetImage(kPhotoLayer, initialPhoto);
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kPhotoLayer});
  // Read only once the canvas has the photo's aspect: 2000 x 1000 pixels give 1000 / 500 = 2, so
  // SetScale(1) yields (1, 0.5).
  imageHeightRatio = Canvas().Width() / Canvas().Height();
  SetActive(true);
}

void StudioFrame::InitNewFrame(const FrameDefinitionPtr& newFrame) {
  currentFrame = newFrame;
  SetOffset({0.f, 0.f});
  // Uses the ratio StartPhoto stored last; a later photo of another aspect needs the scale set
  // again.
  SetScale(1.f);
  SetSwapColorAreas(false);
  // A null frame is accepted: the photo stays all in colour and the texture does not repeat.
  const ImagePtr picture = newFrame ? newFrame->FrameTexture() : nullptr;
  imageFrameMaterial->SetTexture(frame::kFrameTex, picture ? picture : AllColourPicture());
  imageFrameMaterial->SetTextureRepeat(frame::kFrameTex, newFrame && newFrame->Repeats);
}

void StudioFrame::SetOffset(Vec2 delta) {
  FrameOffset = delta;
  imageFrameMaterial->SetTextureOffset(frame::kFrameTex, FrameOffset);
}

void StudioFrame::SetScale(float x) {
  FrameSize = FrameTextureScale(x, imageHeightRatio);
  imageFrameMaterial->SetTextureScale(frame::kFrameTex, FrameSize);
}

void StudioFrame::SetSwapColorAreas(bool newState) {
  IsSwapFrameColorAreas = newState;
  imageFrameMaterial->SetInt(frame::kSwapColorAreas, newState ? 1 : 0);
}

}  // namespace halvane
