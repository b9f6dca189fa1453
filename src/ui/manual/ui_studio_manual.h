#pragma once

#include <QPointer>

#include "core/vec2.h"
#include "render/raw_image_view.h"
#include "ui/edit/i_studio_parent.h"
#include "ui/edit/photo_viewport.h"
#include "ui/scene_object.h"
#include "ui/edit/ui_studio_image_pointer.h"
#include "ui/manual/loupe.h"
#include "ui/edit/split_compare.h"
#include "ui/widgets/button.h"
#include "ui/widgets/hold_toggle.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/label.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/split_divider.h"
#include "ui/widgets/toggle.h"
#include "ui/screen_links.h"

namespace halvane {

// The "Manual Edit" screen: paint the photo's colour back in (Draw) or cover it with grey (Erase)
// with a round brush drawn above the finger, zoom with two fingers and pan with one (Move), compare
// with the original, and undo and redo strokes.
class UIStudioManual : public halvane::SceneObject, public IStudioParent {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* selectorColor MEMBER selectorColor CONSTANT)
  Q_PROPERTY(halvane::Button* selectorErase MEMBER selectorErase CONSTANT)
  Q_PROPERTY(halvane::Button* selectorMove MEMBER selectorMove CONSTANT)
  Q_PROPERTY(halvane::Button* selectorOriginal MEMBER selectorOriginal CONSTANT)
  Q_PROPERTY(halvane::Button* selectorUndo MEMBER selectorUndo CONSTANT)
  // Undo and Redo: interactable only while there is a stroke to take back or put back and the tool
  // is Draw or Erase.
  Q_PROPERTY(halvane::Button* selectorRedo MEMBER selectorRedo CONSTANT)
  Q_PROPERTY(halvane::Panel* drawGroup MEMBER drawGroup CONSTANT)
  Q_PROPERTY(halvane::Panel* navigationGroup MEMBER navigationGroup CONSTANT)
  Q_PROPERTY(halvane::Slider* brushSizeSlider MEMBER brushSizeSlider CONSTANT)
  // The brush's hardness and opacity, 0..1, and the smart brush: the strokes after a change take them.
  Q_PROPERTY(halvane::Slider* brushHardnessSlider MEMBER brushHardnessSlider CONSTANT)
  Q_PROPERTY(halvane::Slider* brushOpacitySlider MEMBER brushOpacitySlider CONSTANT)
  Q_PROPERTY(halvane::Toggle* smartBrushToggle MEMBER smartBrushToggle CONSTANT)
  // Shown while a finger paints: the spot under the brush, magnified, clear of the finger.
  Q_PROPERTY(halvane::Loupe* loupe MEMBER loupe CONSTANT)
  Q_PROPERTY(halvane::ImageView* cursorImage MEMBER cursorImage CONSTANT)
  Q_PROPERTY(halvane::ImageView* brushSizeIndicator MEMBER brushSizeIndicator CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  Q_PROPERTY(halvane::UIStudioImagePointer* imagePointer MEMBER imagePointer CONSTANT)
  // The before/after split (its divider dragged by a finger on its line, whatever the tool) and
  // the selection view, as on the splash screen.
  Q_PROPERTY(halvane::Toggle* splitToggle MEMBER splitToggle CONSTANT)
  Q_PROPERTY(halvane::SplitDivider* splitDivider MEMBER splitDivider CONSTANT)
  Q_PROPERTY(halvane::HoldToggle* selectionToggle MEMBER selectionToggle CONSTANT)
  // The zoom factor, 1 to 10; changes with pinches and the wheel.
  Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
  // The photo's height over its width (0 while there is none), for the scene's layout.
  Q_PROPERTY(double photoAspect READ photoAspect NOTIFY photoAspectChanged)
  const ScreenLinks& links_;
 public:
  enum class EditMode { Draw = 0, Erase = 1, Move = 2, Undo = 3, Original = 4 };
  static constexpr float MIN_ZOOM = PhotoViewport::kMinZoom;
  static constexpr float MAX_ZOOM = PhotoViewport::kMaxZoom;
  // Zoom factor of one wheel step on a desktop.
  static constexpr float kWheelZoomStep = PhotoViewport::kWheelZoomStep;

  explicit UIStudioManual(const ScreenLinks& links, QObject* parent = nullptr);
  ~UIStudioManual() override;

  void Init();
  void Show();
  void ShowFromBack();
  void Hide() {
    // A finger still down as the screen goes leaves no loupe behind.
    loupe->Hide();
    SetActive(false);
  }
  void OnBack();
  void OnNext();
  void OnInfoButton();

  void OnSelectColor() { SelectTool(EditMode::Draw, selectorColor); }
  void OnSelectErase() { SelectTool(EditMode::Erase, selectorErase); }
  void OnSelectNavigation() { SelectTool(EditMode::Move, selectorMove); }
  void OnSelectOriginal() { SelectTool(EditMode::Original, selectorOriginal); }
  void OnSelectUndo();
  void OnSelectRedo();
  void OnBrushSizeChanged(float v);

  void OnStudioPointerDown(const PointerEvent& e) override;
  void OnStudioDrag(const PointerEvent& e) override;
  void OnStudioPointerUp(const PointerEvent& e) override;
  // Move tool: two fingers zoom by the ratio of their distances and pan with their midpoint, the
  // photo point between them staying between them.
  void OnStudioPinch(const PinchEvent& e) override;
  void OnStudioPinchEnd() override { hasZoomedRecently = false; }
  void OnStudioWheel(const WheelEvent& e) override;
  // Fits the photo again.
  void OnStudioDoubleTap(const PointerEvent&) override { viewport_->Fit(); }
  void ProcessColors() override {}
  void AddNewColorBox(const Color&) override {}

  // Zooms by `factor` about a screen point (the pointer), keeping the photo point under it in place.
  void ZoomAbout(Vec2 screenPoint, float factor) { ZoomAbout(screenPoint, screenPoint, factor); }
  // Zooms by `factor`, moving the photo point under the screen point `from` to `to`.
  void ZoomAbout(Vec2 from, Vec2 to, float factor);

  void SetView(RawImageView* view);
  RawImageView* View() const { return imageRender; }
  EditMode Mode() const { return editMode; }
  int BrushSize() const { return brushSize; }
  // How far above the finger the brush paints, in screen pixels (the settings' value at the last stroke).
  float BrushOffset() const { return CursorVerticalCorrection; }
  double zoom() const { return viewport_->Zoom(); }
  double photoAspect() const {
    return viewport_->PhotoWidth() > 0 ? double(viewport_->PhotoHeight()) / viewport_->PhotoWidth() : 0.0;
  }
  // The screen point in image pixels under the current zoom and pan.
  Vec2 GetImagePoint(Vec2 p) const;
  // The brush diameter in image pixels.
  int BrushDiameter() const;

  Button* const selectorColor;
  Button* const selectorErase;
  Button* const selectorMove;
  Button* const selectorOriginal;
  Button* const selectorUndo;
  Button* const selectorRedo;
  Panel* const drawGroup;
  Panel* const navigationGroup;
  Slider* const brushSizeSlider;
  Slider* const brushHardnessSlider;
  Slider* const brushOpacitySlider;
  Toggle* const smartBrushToggle;
  Loupe* const loupe;
  ImageView* const cursorImage;
  ImageView* const brushSizeIndicator;
  Label* const infoText;
  Button* const infoButton;
  UIStudioImagePointer* const imagePointer;
  Toggle* const splitToggle;
  SplitDivider* const splitDivider;
  HoldToggle* const selectionToggle;
  SplitCompare& Split() const { return *split_; }

 signals:
  void zoomChanged();
  void photoAspectChanged();

 private:
  void SelectTool(EditMode mode, Button* selected);
  // Undo and Redo are pressable only when they would do something.
  void RefreshRedo();
  void Paint(const PointerEvent& e, bool first);
  void SetCursorPosition(Vec2 p);
  // The brush's look from the controls to the studio, for the strokes that follow.
  void SendBrush();
  // The loupe over the brush at screen point `brush` (the finger at `finger`).
  void ShowLoupe(Vec2 brush, Vec2 finger);
  void ShowBrushIndicator();
  void HideBrushIndicator();
  Routine DoHideBrushIndicatorRoutine();

  QPointer<RawImageView> imageRender;
  PhotoViewport* const viewport_;
  SplitCompare* const split_;
  // The current touch holds the split's divider.
  bool dividerTouch_ = false;
  QMetaObject::Connection rendered_;
  int brushSize = 40;
  float CursorVerticalCorrection = 0.f;
  EditMode editMode = EditMode::Draw;
  bool hasZoomedRecently = false;
  RoutineOwner::Id hideRoutine_ = 0;
};

}  // namespace halvane
