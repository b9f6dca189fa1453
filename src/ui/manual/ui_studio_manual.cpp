#include "ui/manual/ui_studio_manual.h"

#include <algorithm>
#include <cmath>

#include "platform/app_services.h"
#include "platform/input.h"
#include "platform/services.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_manual.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

namespace halvane {

UIStudioManual::UIStudioManual(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent), links_(links),
      selectorColor(new Button(this)),
      selectorErase(new Button(this)),
      selectorMove(new Button(this)),
      selectorOriginal(new Button(this)),
      selectorUndo(new Button(this)),
      selectorRedo(new Button(this)),
      drawGroup(new Panel(this)),
      navigationGroup(new Panel(this, false)),
      brushSizeSlider(new Slider(this)),
      cursorImage(new ImageView(this)),
      brushSizeIndicator(new ImageView(this)),
      infoText(
          new Label(this, tr("<b>Draw</b> paints the photo's color back in; <b>Erase</b> covers it with "
                             "gray again. The slider sets the brush size; the circle above your finger "
                             "shows where it paints.<br><br><b>Move</b>: pinch with two fingers to zoom, "
                             "drag with one to move (on a computer: the wheel zooms, dragging moves)."
                             "<br><br><b>Original</b> shows the photo as it was; <b>Undo</b> takes back "
                             "the last stroke, one at a time; <b>Redo</b> puts it back."))),
      infoButton(new Button(this)),
      imagePointer(new UIStudioImagePointer(this)) {
  cursorImage->SetActive(false);
  brushSizeIndicator->SetActive(false);
}

UIStudioManual::~UIStudioManual() = default;

void UIStudioManual::Init() {
  imagePointer->Init(this);
  infoButton->onClick().Add([this] { OnInfoButton(); });
  selectorColor->onClick().Add([this] { OnSelectColor(); });
  selectorErase->onClick().Add([this] { OnSelectErase(); });
  selectorMove->onClick().Add([this] { OnSelectNavigation(); });
  selectorOriginal->onClick().Add([this] { OnSelectOriginal(); });
  selectorUndo->onClick().Add([this] { OnSelectUndo(); });
  selectorRedo->onClick().Add([this] { OnSelectRedo(); });
  brushSizeSlider->SetMinimum(StudioManual::MinBrushSize);
  brushSizeSlider->SetMaximum(StudioManual::MaxBrushSize);
  brushSizeSlider->onValueChanged().Add([this](float v) { OnBrushSizeChanged(v); });
  initPosition = {0.f, 0.f};
  initSize = {kScreenWidth, Max_Height};
  CursorVerticalCorrection = float(SettingsManager::GetSetting(SettingsManager::SettingType::BrushVerticalOffset));
  Hide();
}

void UIStudioManual::Show() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Manual Edit"), tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
  brushSize = 40;
  const RenderTargetPtr target = links_.manual ? links_.manual->GetRenderTexture() : nullptr;
  if (imageRender) imageRender->SetTarget(target);
  brushSizeSlider->setValue(40);
  const float tw = target ? float(target->Width()) : initSize.x;
  const float th = target ? float(target->Height()) : Max_Height;
  imageSizePotential = tw / initSize.x;
  HideBrushIndicator();
  const Vec2 size = FitToWidth(tw, th, initSize.x, Max_Height);
  baseWidth = size.x;
  baseHeight = size.y;
  currentSize = {baseWidth, baseHeight};
  SetViewSize(currentSize);
  imageRatioWH = baseWidth / baseHeight;
  OnSelectColor();
  cursorImage->SetActive(false);
  SetZoomZero();
  SetActive(true);
  links_.ui->blocker->Hide();
}

void UIStudioManual::ShowFromBack() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Manual Edit"), tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
  HideBrushIndicator();
  RefreshRedo();
  SetActive(true);
}

void UIStudioManual::OnBack() {
  if (links_.flow) links_.flow->Back();
}

void UIStudioManual::OnNext() {
  if (links_.flow) links_.flow->Next();
}

void UIStudioManual::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

void UIStudioManual::SetView(RawImageView* view) {
  imageRender = view;
  if (!imageRender) return;
  imageRender->setPivot({0.5, 0.5});
  SetViewSize(currentSize);
  SetViewPosition({float(imageRender->localPosition().x()), float(imageRender->localPosition().y())});
  if (StudioManual* studio = links_.manual) {
    imageRender->SetTarget(studio->GetRenderTexture());
    disconnect(rendered_);
    rendered_ = connect(studio, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
  }
}

void UIStudioManual::SelectTool(EditMode mode, Button* selected) {
  editMode = mode;
  drawGroup->SetActive(mode == EditMode::Draw || mode == EditMode::Erase);
  navigationGroup->SetActive(mode == EditMode::Move);
  for (Button* b : {selectorColor, selectorErase, selectorMove, selectorOriginal}) b->SetInteractable(b != selected);
  RefreshRedo();
  if (links_.manual) links_.manual->ShowOriginal(mode == EditMode::Original);
}

void UIStudioManual::OnSelectUndo() {
  if ((editMode == EditMode::Draw || editMode == EditMode::Erase) && links_.manual)
    links_.manual->UndoLastMove();
  RefreshRedo();
}

void UIStudioManual::OnSelectRedo() {
  if ((editMode == EditMode::Draw || editMode == EditMode::Erase) && links_.manual)
    links_.manual->RedoLastMove();
  RefreshRedo();
}

void UIStudioManual::RefreshRedo() {
  const bool brush = editMode == EditMode::Draw || editMode == EditMode::Erase;
  selectorUndo->SetInteractable(brush && links_.manual && links_.manual->CanUndoMove());
  selectorRedo->SetInteractable(brush && links_.manual && links_.manual->CanRedoMove());
}

void UIStudioManual::OnBrushSizeChanged(float v) {
  brushSize = static_cast<int>(v);
  if (IsActive()) ShowBrushIndicator();
}

void UIStudioManual::ShowBrushIndicator() {
  brushSizeIndicator->SetSize(QSizeF(brushSize * 1.1, brushSize * 1.1));
  brushSizeIndicator->SetActive(true);
  StopRoutine(hideRoutine_);
  hideRoutine_ = StartRoutine(DoHideBrushIndicatorRoutine(), "DoHideBrushIndicatorRoutine");
}

void UIStudioManual::HideBrushIndicator() {
  brushSizeIndicator->SetActive(false);
  StopRoutine(hideRoutine_);
  hideRoutine_ = 0;
}

Routine UIStudioManual::DoHideBrushIndicatorRoutine() {
  co_await WaitSeconds{1.0};
  brushSizeIndicator->SetActive(false);
  hideRoutine_ = 0;
}

int UIStudioManual::BrushDiameter() const {
  return static_cast<int>(imageSizePotential * float(brushSize) / currentZoomPercentage);
}

void UIStudioManual::Paint(const PointerEvent& e, bool first) {
  // Read at each stroke's start, so a change in the settings applies to the next stroke.
  if (first)
    CursorVerticalCorrection = float(SettingsManager::GetSetting(SettingsManager::SettingType::BrushVerticalOffset));
  const Vec2 p{e.position.x, e.position.y + CursorVerticalCorrection};
  if (first) {
    cursorImage->SetSize(QSizeF(brushSize * 1.1, brushSize * 1.1));
    cursorImage->SetActive(true);
  }
  SetCursorPosition(p);
  const Vec2 q = GetImagePoint(p);
  if (links_.manual)
    links_.manual->ChangeVisibility(editMode == EditMode::Draw, BrushDiameter(),
                                             static_cast<int>(q.x), static_cast<int>(q.y), first,
                                             CursorVerticalCorrection);
  RefreshRedo();
}

void UIStudioManual::OnStudioPointerDown(const PointerEvent& e) {
  if (editMode != EditMode::Draw && editMode != EditMode::Erase) return;
  Paint(e, true);
}

void UIStudioManual::OnStudioDrag(const PointerEvent& e) {
  if (editMode == EditMode::Draw || editMode == EditMode::Erase) {
    Paint(e, false);
  } else if (editMode == EditMode::Move && currentZoomPercentage > 1.f && !hasZoomedRecently && imageRender) {
    // The finger's movement in the view's own units, as the view is on screen now: the photo
    // point under the finger stays under it.
    Vec2 from, to;
    if (!imageRender->ScreenPointToLocal(e.position - e.delta, &from) || !imageRender->ScreenPointToLocal(e.position, &to))
      return;
    const QPointF lp = imageRender->localPosition();
    SetViewPosition({float(lp.x()) + to.x - from.x, float(lp.y()) + to.y - from.y});
    LimitImagePosition();
  }
}

void UIStudioManual::OnStudioPointerUp(const PointerEvent&) {
  if (cursorImage->active()) cursorImage->SetActive(false);
}

void UIStudioManual::SetCursorPosition(Vec2 p) {
  Vec2 local;
  if (imageRender && imageRender->ScreenPointToLocal(p, &local)) cursorImage->SetPosition({local.x, local.y});
}

Vec2 UIStudioManual::GetImagePoint(Vec2 p) const {
  Vec2 L;
  if (!imageRender || !imageRender->ScreenPointToLocal(p, &L)) return L;
  const RenderTargetPtr& T = imageRender->Target();
  const float rw = float(imageRender->width()), rh = float(imageRender->height());
  if (!T || rw <= 0.f) return L;
  const int ix = static_cast<int>(L.x), iy = static_cast<int>(L.y);
  const int hw = static_cast<int>(rw) / 2, hh = static_cast<int>(rh) / 2;
  // Both axes use the width's ratio: the view keeps the photo's proportions.
  const float s = float(T->Width()) / rw;
  return {float(static_cast<int>(s * float(ix + hw))), float(static_cast<int>(s * float(iy + hh)))};
}

void UIStudioManual::SetViewSize(Vec2 size) {
  currentSize = size;
  if (imageRender) imageRender->SetSize(size);
}

void UIStudioManual::SetViewPosition(Vec2 position) {
  if (imageRender) imageRender->setLocalPosition({position.x, position.y});
}

void UIStudioManual::SetZoomZero() {
  SetViewSize({baseWidth, baseHeight});
  currentZoomPercentage = 1.f;
  emit zoomChanged();
  SetViewPosition(initPosition);
  LimitImagePosition();
}

void UIStudioManual::LimitImagePosition() {
  if (!imageRender) return;
  const float ex = (currentSize.x - baseWidth) / 2.f, ey = (currentSize.y - baseHeight) / 2.f;
  const QPointF lp = imageRender->localPosition();
  const float x = std::max(-ex, std::min(float(lp.x()), ex));
  const float y = std::max(-ey, std::min(float(lp.y()), ey));
  SetViewPosition({x, y});
}

void UIStudioManual::OnStudioPinch(const PinchEvent& e) {
  if (editMode != EditMode::Move) return;
  hasZoomedRecently = true;
  ZoomAbout(e.previousCentre, e.centre, e.Ratio());
}

void UIStudioManual::OnStudioWheel(const WheelEvent& e) {
  ZoomAbout(e.position, std::pow(kWheelZoomStep, e.steps));
}

void UIStudioManual::ZoomAbout(Vec2 from, Vec2 to, float factor) {
  if (!imageRender || !imageRender->parentItem() || factor <= 0.f) return;
  const float zoom = std::clamp(currentZoomPercentage * factor, MIN_ZOOM, MAX_ZOOM);
  // Both points in the view's local coordinates before the change (origin at its pivot, y up).
  Vec2 a, b;
  if (!imageRender->ScreenPointToLocal(from, &a) || !imageRender->ScreenPointToLocal(to, &b)) return;
  if (zoom == currentZoomPercentage && a == b) return;
  const QPointF lp = imageRender->localPosition();
  const float k = zoom / currentZoomPercentage;
  SetViewSize({baseWidth * zoom, baseHeight * zoom});
  if (zoom != currentZoomPercentage) {
    currentZoomPercentage = zoom;
    emit zoomChanged();
  }
  // The photo point at `a` from the pivot is k times as far from it now, and lands on `b`.
  SetViewPosition({float(lp.x()) + b.x - a.x * k, float(lp.y()) + b.y - a.y * k});
  LimitImagePosition();
}

}  // namespace halvane
