/*
 * Runs the screen on which a finger paints colour or grey into the photo and moves, compares or
 * undoes the result. Init wires the controls once; Show then starts a fresh edit, while
 * ShowFromBack returns to the one in progress. A press is first offered to the split divider;
 * otherwise the current tool decides. Draw and Erase go through Paint to the studio, which holds
 * the picture, and Move goes to the viewport, which holds the zoom. Calls on the studio are
 * guarded, since links_.manual may be null.
 */
#include "ui/manual/ui_studio_manual.h"

#include <algorithm>
#include <cmath>

#include <QQuickItem>
#include <QQuickWindow>

#include "platform/app_services.h"
#include "platform/input.h"
#include "platform/services.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_manual.h"
#include "ui/settings_manager.h"
#include "ui/ui_controller.h"

namespace halvane {

UIStudioManual::UIStudioManual(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, true, links.services.clock), links_(links),
      selectorColor(new Button(this)),
      selectorErase(new Button(this)),
      selectorMove(new Button(this)),
      selectorOriginal(new Button(this)),
      selectorUndo(new Button(this)),
      selectorRedo(new Button(this)),
      drawGroup(new Panel(this)),
      navigationGroup(new Panel(this, false)),
      brushSizeSlider(new Slider(this)),
      brushHardnessSlider(new Slider(this)),
      brushOpacitySlider(new Slider(this)),
      smartBrushToggle(new Toggle(this)),
      loupe(new Loupe(this, links.pictures)),
      cursorImage(new ImageView(this)),
      brushSizeIndicator(new ImageView(this)),
      infoText(
          new Label(this, tr("<b>Draw</b> paints the photo's color back in; <b>Erase</b> covers it with "
                             "gray again. The slider sets the brush size; the circle above your finger "
                             "shows where it paints, and the loupe shows that spot up close.<br><br>"
                             "<b>Hardness</b> below 1 softens the brush's edge; <b>Opacity</b> below 1 "
                             "lets one stroke go only part of the way. The <b>Smart brush</b> changes "
                             "only the color the stroke starts on, so it stops at the edge of another."
                             "<br><br><b>Move</b>: pinch with two fingers to zoom, "
                             "drag with one to move (on a computer: the wheel zooms, dragging moves)."
                             "<br><br><b>Original</b> shows the photo as it was; <b>Undo</b> takes back "
                             "the last stroke, one at a time; <b>Redo</b> puts it back."))),
      infoButton(new Button(this)),
      imagePointer(new UIStudioImagePointer(this)),
      splitToggle(new Toggle(this)),
      splitDivider(new SplitDivider(this)),
      selectionToggle(new HoldToggle(this)),
      viewport_(new PhotoViewport(this)),
      split_(new SplitCompare(viewport_, splitDivider, [this](float share) {
        if (links_.manual) links_.manual->ShowSplit(share);
      }, this)) {
  connect(viewport_, &PhotoViewport::zoomChanged, this, &UIStudioManual::zoomChanged);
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
  // Range and value are set before the listener is added, so setting up these two sliders sends no
  // brush; Show sends it.
  for (Slider* s : {brushHardnessSlider, brushOpacitySlider}) {
    s->SetMinimum(0.0);
    s->SetMaximum(1.0);
    s->setValue(1.0);
    s->onValueChanged().Add([this](float) { SendBrush(); });
  }
  smartBrushToggle->onValueChanged().Add([this](bool) { SendBrush(); });
  splitToggle->onValueChanged().Add([this](bool on) { split_->SetOn(on); });
  selectionToggle->onValueChanged().Add([this](bool on) {
    if (links_.manual) links_.manual->ShowSelection(on);
  });
  CursorVerticalCorrection =
      float(links_.settings->GetSetting(SettingsManager::SettingType::BrushVerticalOffset));
  Hide();
}

void UIStudioManual::Show() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Manual Edit"), tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
  brushSize = 40;
  const RenderTargetPtr target = links_.manual ? links_.manual->GetRenderTexture() : nullptr;
  if (imageRender) imageRender->SetTarget(target);
  brushSizeSlider->setValue(40);
  // Must follow the slider's setValue, which can bring the indicator up through OnBrushSizeChanged
  // when the screen is already active.
  HideBrushIndicator();
  loupe->Hide();
  SendBrush();
  // Fitted to the viewing area, at zoom 1.
  viewport_->SetPhoto(target ? target->Width() : 0, target ? target->Height() : 0);
  emit photoAspectChanged();
  OnSelectColor();
  cursorImage->SetActive(false);
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  dividerTouch_ = false;
  // Told to the studio outright too, so its comparison is cleared even where a toggle was already
  // off and had nothing to report.
  if (links_.manual) {
    links_.manual->ShowSplit(0.f);
    links_.manual->ShowSelection(false);
  }
  SetActive(true);
  links_.ui->blocker->Hide();
}

// Unlike Show, leaves the render target, tool, brush and zoom as they were, so the user goes on
// where they stopped.
void UIStudioManual::ShowFromBack() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Manual Edit"), tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
  HideBrushIndicator();
  RefreshRedo();
  // Handing on ended any comparison in the studio; the buttons say so.
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  SetActive(true);
}

void UIStudioManual::OnBack() {
  if (links_.flow) links_.flow->Back();
}

void UIStudioManual::OnNext() {
  // The next step takes the edit as it is, never a comparison.
  splitToggle->setIsOn(false);
  selectionToggle->setIsOn(false);
  if (links_.flow) links_.flow->Next();
}

void UIStudioManual::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

void UIStudioManual::SetView(RawImageView* view) {
  imageRender = view;
  viewport_->SetView(view);
  split_->Watch(view);
  if (!imageRender) return;
  if (StudioManual* studio = links_.manual) {
    imageRender->SetTarget(studio->GetRenderTexture());
    // Drops the link to an earlier view; without this, a second SetView would leave both views
    // refreshing on each render.
    disconnect(rendered_);
    rendered_ = connect(studio, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
  }
}

// The chosen tool's button becomes non-interactable and the other three pressable again. Original
// belongs to neither group, so both panels are hidden for it.
void UIStudioManual::SelectTool(EditMode mode, Button* selected) {
  editMode = mode;
  drawGroup->SetActive(mode == EditMode::Draw || mode == EditMode::Erase);
  navigationGroup->SetActive(mode == EditMode::Move);
  for (Button* b : {selectorColor, selectorErase, selectorMove, selectorOriginal}) b->SetInteractable(b != selected);
  RefreshRedo();
  // Sent on every change, not only for Original, so that picking another tool brings the edit back
  // into view.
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

// Sets Undo as well as Redo. It has to run after whatever changes the tool or the stroke history,
// as neither button follows the studio by itself.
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
  // Ends the countdown of an earlier change; otherwise, while the slider is being dragged, that
  // one would hide the indicator less than a second after the latest change.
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
  // The brush size is in the area's units, as the cursor shows it: photo pixels per unit of the
  // fitted view, less as the zoom grows.
  const Vec2 fitted = viewport_->FittedSize();
  // Example: a photo 2000 pixels wide fitted to 1000 units gives 2 pixels per unit, so brush size
  // 40 covers 80 pixels at zoom 1 and 40 at zoom 2. Without a fitted size, one pixel per unit
  // avoids a division by zero.
  const float perUnit = fitted.x > 0.f ? float(viewport_->PhotoWidth()) / fitted.x : 1.f;
  return static_cast<int>(perUnit * float(brushSize) / viewport_->Zoom());
}

// One dab of a stroke; `first` marks the press that starts it. Callers must have checked that the
// tool is Draw or Erase, since any tool but Draw erases here.
void UIStudioManual::Paint(const PointerEvent& e, bool first) {
  // Read at each stroke's start, so a change in the settings applies to the next stroke.
  if (first)
    CursorVerticalCorrection =
        float(links_.settings->GetSetting(SettingsManager::SettingType::BrushVerticalOffset));
  // Screen y runs upwards, so a positive correction puts the brush above the finger: a finger at y
  // 500 with a correction of 80 paints at y 580.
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
  ShowLoupe(p, e.position);
  RefreshRedo();
}

void UIStudioManual::OnStudioPointerDown(const PointerEvent& e) {
  // A touch on the split's line drags it, whatever the tool.
  dividerTouch_ = split_->Grab(e.position);
  if (dividerTouch_) return;
  if (editMode != EditMode::Draw && editMode != EditMode::Erase) return;
  Paint(e, true);
}

void UIStudioManual::OnStudioDrag(const PointerEvent& e) {
  if (dividerTouch_) {
    split_->DragTo(e.position);
    return;
  }
  if (editMode == EditMode::Draw || editMode == EditMode::Erase) {
    Paint(e, false);
  } else if (editMode == EditMode::Move && !hasZoomedRecently) {
    // The photo point under the finger stays under it.
    viewport_->Pan(e.position - e.delta, e.position);
  }
}

void UIStudioManual::OnStudioPointerUp(const PointerEvent&) {
  if (dividerTouch_) {
    dividerTouch_ = false;
    split_->Release();
    return;
  }
  if (cursorImage->active()) cursorImage->SetActive(false);
  loupe->Hide();
}

// Hardness, opacity and smart mode go together whenever one of them changes. Size is left out: its
// diameter in photo pixels depends on the zoom, so Paint passes it with each dab.
void UIStudioManual::SendBrush() {
  if (links_.manual)
    links_.manual->SetBrush(brushHardnessSlider->Value(), brushOpacitySlider->Value(), smartBrushToggle->isOn());
}

void UIStudioManual::ShowLoupe(Vec2 brush, Vec2 finger) {
  QQuickItem* area = imageRender ? imageRender->parentItem() : nullptr;
  const QQuickWindow* window = imageRender ? imageRender->window() : nullptr;
  const ImagePtr& working = links_.manual ? links_.manual->WorkingImage() : nullptr;
  if (!area || !window || !working || viewport_->PhotoWidth() <= 0) return;
  const qreal dpr = window->devicePixelRatio();
  // Pointer positions are in device pixels with y up, the scene in logical units with y down. With
  // a ratio of 2 and a window 800 high, (600, 400) becomes (300, 600) before the mapping into the
  // area.
  const auto inArea = [&](Vec2 p) { return area->mapFromScene(QPointF(p.x / dpr, window->height() - p.y / dpr)); };
  // The area's units per photo pixel now, and so how many pixels the loupe's circle spans.
  const double perPixel = double(viewport_->Size().x) / viewport_->PhotoWidth();
  if (!(perPixel > 0)) return;
  const double loupeScale = perPixel * Loupe::kMagnification;
  // Example: a 2000 pixel photo shown 1000 units wide has 0.5 units per pixel, 1.25 in the loupe,
  // so the 320 unit circle spans 256 pixels. The upper bound limits the square LoupeSpot builds on
  // each dab.
  const int across = std::clamp(static_cast<int>(std::lround(Loupe::kDiameter / loupeScale)), 8, 512);
  const Vec2 pixel = GetImagePoint(brush);
  loupe->Show(inArea(brush), inArea(finger), QSizeF(area->width(), area->height()), BrushDiameter() * loupeScale,
              LoupeSpot(*working, static_cast<int>(pixel.x), static_cast<int>(pixel.y), across));
}

void UIStudioManual::SetCursorPosition(Vec2 p) {
  Vec2 local;
  if (imageRender && imageRender->ScreenPointToLocal(p, &local)) cursorImage->SetPosition({local.x, local.y});
}

Vec2 UIStudioManual::GetImagePoint(Vec2 p) const {
  Vec2 pixel;
  viewport_->PhotoPoint(p, &pixel);
  return pixel;
}

void UIStudioManual::OnStudioPinch(const PinchEvent& e) {
  // A second finger ends the divider's drag in any tool. The split is released here because the
  // pointer-up that follows no longer finds dividerTouch_ set.
  if (dividerTouch_) {
    dividerTouch_ = false;
    split_->Release();
  }
  if (editMode != EditMode::Move) return;
  // While this is set OnStudioDrag does not pan, so drags that come with the pinch do not move the
  // photo a second time.
  hasZoomedRecently = true;
  ZoomAbout(e.previousCentre, e.centre, e.Ratio());
}

void UIStudioManual::OnStudioWheel(const WheelEvent& e) {
  // Works in every tool, unlike the pinch. Steps are an exponent, so two steps forward and two
  // back multiply out to 1, as long as no zoom limit is met.
  ZoomAbout(e.position, std::pow(kWheelZoomStep, e.steps));
}

void UIStudioManual::ZoomAbout(Vec2 from, Vec2 to, float factor) { viewport_->ZoomAbout(from, to, factor); }

}  // namespace halvane
