#include "studios/studio_manual.h"

#include <algorithm>

#include "core/rest_colour.h"
#include "core/selection_view.h"
#include "core/splash_grey_reference.h"
#include "platform/log.h"
#include "studios/studio_splash.h"

namespace halvane {

StudioManual::StudioManual(const StudioLinks& links, QObject* parent) : StudioObject(links, parent) {
  SetUpTwoLayers(kCanvasWidth,
                 std::make_shared<Material>(QStringLiteral(":/shaders/manual_grey.frag"), Material::Blend::Alpha));
}

StudioManual::~StudioManual() = default;

void StudioManual::ShowSelection(bool on) {
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material) m->SetInt(kShowSelectionProperty, on ? 1 : 0);
}

bool StudioManual::ShowsSelection() const {
  const MaterialPtr& m = Canvas().Layer(kGreyLayer).material;
  return m && m->GetInt(kShowSelectionProperty) == 1;
}

void StudioManual::StartPhoto() {
  StudioSplash* splash = Links().splash;
  const ImagePtr photo = splash ? splash->GetOriginalTexture() : nullptr;
  // The bake's own picture, shared: the splash studio never writes into it again.
  const ImagePtr grey = splash ? splash->ShareWorkingImage() : nullptr;
  if (!photo || !grey) {
    qCWarning(lcStudio) << "StudioManual: no photo in the splash studio";
    return;
  }
  // Back to the splash step and on again is the same photo: its strokes go over the new bake.
  if (editPhoto_.lock() != photo || edit_.Width() != grey->Width() || edit_.Height() != grey->Height()) {
    edit_ = ManualEdit(grey->Width(), grey->Height());
    editPhoto_ = photo;
  }
  CloseStroke();
  workingImage = grey;
  Canvas().SetImage(kColourLayer, photo);
  Canvas().SetImage(kGreyLayer, workingImage);
  // The grey goes on as the splash step showed it.
  if (const MaterialPtr& m = Canvas().Layer(kGreyLayer).material)
    m->SetFloat(splash::kRestChroma, RestChromaOfGrey(splash->GreyStrength()));
  // The splash step closes once this one has drawn: its framebuffer becomes this step's.
  realTexture = FitCanvasToPicture(photo->Width(), photo->Height(), kCanvasWidth, {kColourLayer, kGreyLayer}, splash);
  const std::vector<Color32>& baked = workingImage->Pixels32();
  bakedAlpha_.resize(baked.size());
  for (std::size_t i = 0; i < baked.size(); ++i) bakedAlpha_[i] = baked[i].a;
  if (edit_.CanUndo()) {
    ReplayEdit(edit_, workingImage->PixelsInPlace(), workingImage->Width(), workingImage->Height(), Filters());
    ApplyAll();
  }
  SetActive(true);
}

ImagePtr StudioManual::HandOverFinalPicture() {
  if (!realTexture) return nullptr;
  // The next step takes the edit, never a comparison still shown.
  ShowSplit(0.f);
  ShowSelection(false);
  ImagePtr picture = RenderAndHandOver();
  if (picture && workingImage) workingImage->DropPixels();
  return picture;
}

void StudioManual::StartFromBack() {
  RestoreWorkingImage();
  SetActive(true);
}

FilterList StudioManual::Filters() const {
  return Links().splash ? Links().splash->LastKeptColors() : FilterList{};
}

void StudioManual::CloseStroke() {
  strokeOpen_ = false;
  painter_.End();
}

void StudioManual::End() {
  SetActive(false);
  CloseStroke();
  // The soft brush's records of a stroke (three bytes a pixel) are made again by the next one.
  painter_.Release();
  if (!workingImage) return;
  workingImage.reset();
  Canvas().SetImage(kGreyLayer, nullptr);
}

void StudioManual::RestoreWorkingImage() {
  if (workingImage && workingImage->HasPixels()) return;
  const ImagePtr& photo = Canvas().Layer(kColourLayer).image;
  if (!photo || photo->IsEmpty() || bakedAlpha_.size() != photo->Pixels32().size()) return;
  // The bake changes only the alpha, so the photo's colour with the bake's alpha is the bake.
  std::vector<Color32> pixels = photo->Pixels32();
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i].a = bakedAlpha_[i];
  if (edit_.CanUndo()) ReplayEdit(edit_, pixels, photo->Width(), photo->Height(), Filters());
  workingImage = Image::FromPixels(photo->Width(), photo->Height(), std::move(pixels), photo->Name());
  if (!workingImage) return;
  Canvas().SetImage(kGreyLayer, workingImage);
}

void StudioManual::EndForBack() {
  End();
  workingImage.reset();
  std::vector<std::uint8_t>().swap(bakedAlpha_);
  CloseStroke();
  Canvas().SetImage(kColourLayer, nullptr);
  Canvas().SetImage(kGreyLayer, nullptr);
}

void StudioManual::ChangeVisibility(bool erase, int cursorSize, int posx, int posy, bool isFirstPoint,
                                    float offset) {
  if (!workingImage || !workingImage->HasPixels()) return;
  const PointI p{posx, posy};
  // A point with no stroke open (the first after an undo, say) begins one.
  if (isFirstPoint || !strokeOpen_) {
    pending_ = {erase ? BrushStroke::Mode::Paint : BrushStroke::Mode::Erase, cursorSize, offset, {}, hardness_,
                opacity_, smart_};
    path_ = {};
    painter_.Begin(pending_, workingImage->Width(), workingImage->Height(), Filters());
    strokeOpen_ = true;
    strokeInEdit_ = false;
  }
  if (strokeInEdit_)
    edit_.ExtendLast(p);
  else
    pending_.points.push_back(p);
  // The live dabs are the replay's own: the same path decides what stamps, the same stamp draws it.
  const int W = workingImage->Width(), H = workingImage->Height();
  const BrushStroke& stroke = strokeInEdit_ ? edit_.Applied().back() : pending_;
  const int size = stroke.size;
  RectI square;
  bool stamped = false;
  path_.Next(p, size, [&](PointI centre) {
    // A brush of no pixels (a small photo at a high zoom) paints nothing and is no undo step.
    if (!BrushInPhoto(centre, W, H) || size <= 0) return;
    stamped = true;
    square = square.United(painter_.Dab(workingImage->PixelsInPlace(), centre));
  });
  if (!stamped) return;
  if (!strokeInEdit_) {
    edit_.Add(std::move(pending_));
    pending_ = {};
    strokeInEdit_ = true;
  }
  // Only the dabs' squares are uploaded again, so a dab costs O(d^2) whatever the photo's size.
  if (!square.IsEmpty()) workingImage->MarkWritten(square);
  workingImage->Apply();
}

void StudioManual::UndoLastMove() {
  if (!workingImage || !workingImage->HasPixels() || !edit_.Undo()) return;
  CloseStroke();
  ResetToBake();
  ReplayEdit(edit_, workingImage->PixelsInPlace(), workingImage->Width(), workingImage->Height(), Filters());
  ApplyAll();
}

void StudioManual::RedoLastMove() {
  if (!workingImage || !workingImage->HasPixels() || !edit_.Redo()) return;
  CloseStroke();
  // The strokes before it are in the mask already: only this one is drawn.
  ReplayStrokes(edit_.Applied().last(1), edit_.Width(), edit_.Height(), workingImage->PixelsInPlace(),
                workingImage->Width(), workingImage->Height(), Filters());
  ApplyAll();
}

void StudioManual::ResetToBake() {
  const std::span<Color32> pixels = workingImage->PixelsInPlace();
  if (bakedAlpha_.size() != pixels.size()) return;
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i].a = bakedAlpha_[i];
}

void StudioManual::ApplyAll() {
  workingImage->MarkWritten({0, 0, workingImage->Width(), workingImage->Height()});
  workingImage->Apply();
}

}  // namespace halvane
