#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "core/frame_reference.h"
#include "core/recipe.h"
#include "core/vec2.h"
#include "render/raw_image_view.h"
#include "studios/frame_definition.h"
#include "ui/edit/i_studio_parent.h"
#include "ui/edit/photo_viewport.h"
#include "ui/edit/split_compare.h"
#include "ui/scene_object.h"
#include "ui/widgets/split_divider.h"
#include "ui/widgets/toggle.h"
#include "ui/edit/ui_studio_image_pointer.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/label.h"
#include "ui/widgets/object_list_model.h"
#include "ui/widgets/panel.h"
#include "ui/screen_links.h"

namespace halvane {

// One frame button: the frame's icon and name; pressing it applies the frame.
class UIStudioFrame_FrameBox : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(halvane::Button* actionButton MEMBER actionButton CONSTANT)
  Q_PROPERTY(halvane::ImageView* frameIcon MEMBER frameIcon CONSTANT)
  Q_PROPERTY(halvane::Label* frameName MEMBER frameName CONSTANT)
  // True while its frame is the one applied.
  Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)
 public:
  explicit UIStudioFrame_FrameBox(ViewPictures* pictures, QObject* parent = nullptr)
      : Panel(parent, false), actionButton(new Button(this)), frameIcon(new ImageView(this, pictures)),
        frameName(new Label(this)) {}

  void Init(FrameDefinitionPtr _frame, std::function<void(const FrameDefinitionPtr&)> _ActivateFrameAction);
  void OnClick() {
    if (ActivateFrameAction) ActivateFrameAction(frame);
  }
  const FrameDefinitionPtr& Frame() const { return frame; }
  bool selected() const { return selected_; }
  void SetSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    emit selectedChanged();
  }

  Button* const actionButton;
  ImageView* const frameIcon;
  Label* const frameName;

 signals:
  void selectedChanged();

 private:
  FrameDefinitionPtr frame;
  std::function<void(const FrameDefinitionPtr&)> ActivateFrameAction;
  bool selected_ = false;
};

// The "Color Frame" screen: the frame studio's picture, live, and a button per frame. One finger
// moves the frame, two fingers pinch it larger or smaller (on a computer: drag, and the wheel);
// the photo itself stays where it is. A button swaps the frame's colour and grey areas.
// Gestures are measured against the view as it is on screen at the time, so the frame stays under
// the fingers at any window size: a drag moves it as far as the finger went, a pinch scales it by
// the ratio of the fingers' distances about the point between them.
class UIStudioFrame : public halvane::SceneObject, public IStudioParent {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::Button* SwapFrameColorAreasButton MEMBER SwapFrameColorAreasButton CONSTANT)
  Q_PROPERTY(halvane::Label* infoText MEMBER infoText CONSTANT)
  Q_PROPERTY(halvane::Button* infoButton MEMBER infoButton CONSTANT)
  Q_PROPERTY(halvane::UIStudioImagePointer* imagePointer MEMBER imagePointer CONSTANT)
  // The frame buttons, in frame order.
  Q_PROPERTY(halvane::ObjectListModel* framesContainer MEMBER framesContainer CONSTANT)
  // The shown image's size, fitted into the area the scene gives it.
  Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageSizeChanged)
  // The photo's height over its width (0 while there is none), for the scene's layout.
  Q_PROPERTY(double photoAspect READ photoAspect NOTIFY photoAspectChanged)
  // What the fingers can do with the frame applied; empty when nothing.
  Q_PROPERTY(QString gestureHint READ gestureHint NOTIFY frameChanged)
  // The before/after split: on, the divider shows over the photo; a finger on its line drags it
  // (elsewhere the fingers move the frame as ever).
  Q_PROPERTY(halvane::Toggle* splitToggle MEMBER splitToggle CONSTANT)
  Q_PROPERTY(halvane::SplitDivider* splitDivider MEMBER splitDivider CONSTANT)
  const ScreenLinks& links_;
 public:
  static constexpr float MIN_ZOOM = kFrameMinScale;
  static constexpr float MAX_ZOOM = kFrameMaxScale;
  static constexpr float MAX_OFFSET = kFrameMaxOffset;
  // One wheel step scales the frame by this factor (away from the user: larger).
  static constexpr float kWheelZoomStep = 1.1f;

  explicit UIStudioFrame(const ScreenLinks& links, QObject* parent = nullptr);
  ~UIStudioFrame() override;

  void Init();
  void Show();
  // On the frame, place and size the studio reopened the edit with (a frame not found: as Show).
  void ShowFromRecipe(const Recipe& recipe);
  void ShowFromBack();
  void Hide() { SetActive(false); }
  void OnBack();
  void OnNext();
  void OnSwapFrameColorAreasButton();
  void OnInfoButton();

  void OnStudioPointerDown(const PointerEvent& e) override;
  void OnStudioDrag(const PointerEvent& e) override;
  void OnStudioPointerUp(const PointerEvent& e) override;
  void OnStudioPinch(const PinchEvent& e) override;
  void OnStudioPinchEnd() override { hasZoomedRecently = false; }
  void OnStudioWheel(const WheelEvent& e) override;
  void ProcessColors() override {}
  void AddNewColorBox(const Color&) override {}

  // Applies `frame` afresh (scale 1, offset (0, 0), areas not swapped) unless it is already applied.
  void SetNewFrame(const FrameDefinitionPtr& frame);

  // The image view the scene gives for the studio's picture.
  void SetView(RawImageView* view);
  RawImageView* View() const { return imageRender; }

  QSizeF imageSize() const { return {viewport_->FittedSize().x, viewport_->FittedSize().y}; }
  double photoAspect() const {
    return viewport_->PhotoWidth() > 0 ? double(viewport_->PhotoHeight()) / viewport_->PhotoWidth() : 0.0;
  }
  QString gestureHint() const;
  const std::vector<UIStudioFrame_FrameBox*>& FrameBoxes() const { return allFrameBoxes; }
  const FrameDefinitionPtr& CurrentFrame() const { return currentFrame; }
  float Zoom() const { return currentZoomPercentage; }
  Vec2 Offset() const { return currentOffset; }
  bool HasZoomedRecently() const { return hasZoomedRecently; }

  Button* const SwapFrameColorAreasButton;
  Label* const infoText;
  Button* const infoButton;
  UIStudioImagePointer* const imagePointer;
  ObjectListModel* const framesContainer;
  Toggle* const splitToggle;
  SplitDivider* const splitDivider;
  SplitCompare& Split() const { return *split_; }

 signals:
  void imageSizeChanged();
  void photoAspectChanged();
  void frameChanged();

 private:
  void ShowTopBar();
  // Shows on a fresh first frame, or on a reopened edit's frame, place and size.
  void ShowOn(const RecipeFrame* reopened);
  void InitFrameList(const std::vector<FrameDefinitionPtr>& frames);
  void CheckImageLimits();
  // A screen point as a fraction of the shown photo from its bottom-left corner; false when the
  // view is not on a screen.
  bool ViewFraction(Vec2 screenPoint, Vec2* uv) const;
  // Scales the frame picture by `factor` (above 1: larger) keeping the picture point under
  // `from` under `to` (fractions of the view); the limits then apply.
  void ScaleAbout(Vec2 from, Vec2 to, float factor);

  // The photo's height over its width: the frame's picture is sampled square on it.
  float Aspect() const;

  QPointer<RawImageView> imageRender;
  // Fits the view into its area; the view itself never zooms or moves here.
  PhotoViewport* const viewport_;
  SplitCompare* const split_;
  // The current touch holds the split's divider.
  bool dividerTouch_ = false;
  QMetaObject::Connection rendered_;
  std::vector<UIStudioFrame_FrameBox*> allFrameBoxes;
  std::vector<QPointer<UIStudioFrame_FrameBox>> retired_;
  FrameDefinitionPtr currentFrame;
  float currentZoomPercentage = 1.f;
  Vec2 currentOffset{0.f, 0.f};
  bool hasZoomedRecently = false;
};

}  // namespace halvane
