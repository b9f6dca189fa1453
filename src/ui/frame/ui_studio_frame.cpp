/*
 * Lets the user pick a frame shape and drag, pinch or wheel it into place over the photo, with a
 * before/after split beside it. Gestures change currentOffset and currentZoomPercentage here, and
 * CheckImageLimits clamps them and hands them to the StudioFrame, whose render texture the view
 * shows and whose rendered signal refreshes it. ShowOn prepares a photo, fresh or reopened;
 * ShowFromBack only brings the screen back as it was, with the split off. Init must run before
 * either, since it connects the buttons and the pointer.
 */
#include "ui/frame/ui_studio_frame.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_frame.h"
#include "ui/ui_controller.h"

namespace halvane {

namespace {
// The names of the frames in assets/frames/frames.json, for lupdate: the list is data, so the
// catalogue learns its names here. A name missing here shows in English, which the translation
// test's walk of the frame screen finds.
[[maybe_unused]] constexpr const char* kFrameNames[] = {
    QT_TRANSLATE_NOOP("FrameName", "Circle"),  QT_TRANSLATE_NOOP("FrameName", "Heart"),
    QT_TRANSLATE_NOOP("FrameName", "Star"),    QT_TRANSLATE_NOOP("FrameName", "Window"),
    QT_TRANSLATE_NOOP("FrameName", "Half"),    QT_TRANSLATE_NOOP("FrameName", "Vignette"),
    QT_TRANSLATE_NOOP("FrameName", "Stripes"), QT_TRANSLATE_NOOP("FrameName", "Squares"),
    QT_TRANSLATE_NOOP("FrameName", "Dots")};
}  // namespace

// Clears the button's click handlers before adding its own, so a second Init replaces the action
// instead of doubling it. A null frame gives a box without picture or text.
void UIStudioFrame_FrameBox::Init(FrameDefinitionPtr _frame,
                                  std::function<void(const FrameDefinitionPtr&)> _ActivateFrameAction) {
  frame = std::move(_frame);
  ActivateFrameAction = std::move(_ActivateFrameAction);
  actionButton->onClick().RemoveAll();
  actionButton->onClick().Add([this] { OnClick(); });
  frameIcon->SetPicture(frame ? frame->FrameIcon() : nullptr);
  // The frame's own name is the lookup key in the "FrameName" context, so it must match an entry
  // of kFrameNames exactly; with no translation, translate returns the key itself.
  frameName->SetText(frame ? QCoreApplication::translate("FrameName", frame->FrameName.toUtf8().constData())
                           : QString());
  SetActive(true);
}

// split_ is built from viewport_ and splitDivider, so the class must declare both before it:
// members are initialised in declaration order, not in the order listed here.
UIStudioFrame::UIStudioFrame(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, true, links.services.clock), links_(links),
      SwapFrameColorAreasButton(new Button(this)),
      infoText(new Label(this, tr("Choose a frame below: the photo shows in color inside it and gray outside."
                                  "<br><br>Drag the photo with one finger to move the frame; pinch with two "
                                  "to make it larger or smaller (on a computer: drag, and the mouse wheel). "
                                  "Some frames stay put or keep their size.<br><br>The half circle swaps "
                                  "the color and the gray."))),
      infoButton(new Button(this)),
      imagePointer(new UIStudioImagePointer(this)),
      framesContainer(new ObjectListModel(this)),
      splitToggle(new Toggle(this)),
      splitDivider(new SplitDivider(this)),
      viewport_(new PhotoViewport(this)),
      split_(new SplitCompare(viewport_, splitDivider, [this](float share) {
        if (links_.frame) links_.frame->ShowSplit(share);
      }, this)) {
  connect(viewport_, &PhotoViewport::fittedSizeChanged, this, &UIStudioFrame::imageSizeChanged);
}

UIStudioFrame::~UIStudioFrame() = default;

// Call once: the handlers are added without clearing earlier ones, so a second call would make one
// press swap the areas twice.
void UIStudioFrame::Init() {
  imagePointer->Init(this);
  infoButton->onClick().Add([this] { OnInfoButton(); });
  SwapFrameColorAreasButton->onClick().Add([this] { OnSwapFrameColorAreasButton(); });
  splitToggle->onValueChanged().Add([this](bool on) { split_->SetOn(on); });
  Hide();
}

void UIStudioFrame::ShowTopBar() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Color Frame"), tr("Next"), [this] { OnBack(); }, [this] { OnNext(); });
}

void UIStudioFrame::Show() { ShowOn(nullptr); }

// The recipe's scale and offset are taken up only if the studio's current frame bears the recipe's
// name; any other recipe, or a studio without a frame, starts afresh as Show does.
void UIStudioFrame::ShowFromRecipe(const Recipe& recipe) {
  const FrameDefinitionPtr reopened = links_.frame ? links_.frame->CurrentFrame() : nullptr;
  const bool same = recipe.mode == RecipeMode::Frame && reopened &&
                    reopened->FrameName == QString::fromStdString(recipe.frame.name);
  ShowOn(same ? &recipe.frame : nullptr);
}

// `reopened` is read only during this call, so it may point into the caller's recipe. Null means a
// fresh start.
void UIStudioFrame::ShowOn(const RecipeFrame* reopened) {
  ShowTopBar();
  StudioFrame* studio = links_.frame;
  const RenderTargetPtr target = studio ? studio->GetRenderTexture() : nullptr;
  viewport_->SetPhoto(target ? target->Width() : 0, target ? target->Height() : 0);
  emit photoAspectChanged();
  // The same view is set again on purpose: this gives it the studio's render texture as it is for
  // this photo.
  SetView(imageRender);

  const std::vector<FrameDefinitionPtr> frames = studio ? studio->AvailableFrames() : std::vector<FrameDefinitionPtr>{};
  if (reopened && studio) {
    // The studio holds the frame already: only this screen's place and size follow it.
    currentFrame = studio->CurrentFrame();
    currentZoomPercentage = reopened->scale;
    currentOffset = reopened->offset;
    // Clamps the recipe's values too and sends the result back to the studio.
    CheckImageLimits();
    emit frameChanged();
  } else {
    // Every photo starts on the first frame afresh, so its vertical scale follows this photo's aspect.
    currentFrame = nullptr;
    // With currentFrame null, SetNewFrame neither takes this frame for the one already chosen nor
    // carries over the last photo's place and size.
    if (!frames.empty()) SetNewFrame(frames.front());
  }
  // Comes after the frame is chosen, because each new box compares itself with currentFrame to
  // show as selected.
  InitFrameList(frames);
  splitToggle->setIsOn(false);
  dividerTouch_ = false;
  // Told directly as well, so the studio's split ends whether or not the toggle's handler ran.
  if (studio) studio->ShowSplit(0.f);
  SetActive(true);
  links_.ui->blocker->Hide();
}

void UIStudioFrame::ShowFromBack() {
  ShowTopBar();
  // Handing on ended the split in the studio; the button says so.
  splitToggle->setIsOn(false);
  SetActive(true);
}

void UIStudioFrame::OnBack() {
  if (links_.flow) links_.flow->Back();
}

void UIStudioFrame::OnNext() {
  splitToggle->setIsOn(false);
  if (links_.flow) links_.flow->Next();
}

void UIStudioFrame::OnSwapFrameColorAreasButton() {
  if (links_.frame) links_.frame->SwapFrameColorAreas();
}

void UIStudioFrame::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

// Called for a new view and again at each ShowOn. The viewport and split follow only a changed
// view, but the target is renewed every time.
void UIStudioFrame::SetView(RawImageView* view) {
  if (view != viewport_->View()) {
    viewport_->SetView(view);
    split_->Watch(view);
  }
  imageRender = view;
  StudioFrame* studio = links_.frame;
  if (!imageRender || !studio) return;
  imageRender->SetTarget(studio->GetRenderTexture());
  // Without this, each call would add one more refresh per rendered picture.
  disconnect(rendered_);
  rendered_ = connect(studio, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
}

// Choosing the current frame again does nothing, so its place and size stay.
void UIStudioFrame::SetNewFrame(const FrameDefinitionPtr& frame) {
  if (!frame || frame == currentFrame) return;
  // Another shape takes the place and size of the one before, as far as it may be moved and sized;
  // a photo's first frame starts centred at its own size.
  const bool followsOne = currentFrame != nullptr;
  currentFrame = frame;
  if (!followsOne || !frame->CanChangeScale) currentZoomPercentage = 1.f;
  if (!followsOne || !frame->CanChangeOffset) currentOffset = {0.f, 0.f};
  // The studio takes the frame first; the scale and offset that CheckImageLimits sends next are
  // then meant for the new one.
  if (links_.frame) links_.frame->InitNewFrame(frame);
  CheckImageLimits();
  for (UIStudioFrame_FrameBox* box : allFrameBoxes) box->SetSelected(box->Frame() == currentFrame);
  emit frameChanged();
}

void UIStudioFrame::InitFrameList(const std::vector<FrameDefinitionPtr>& frames) {
  // Buttons of the build before last are shown nowhere by now; the last build's leave the list
  // now and are freed at the next build, once QML has let go of their delegates.
  for (auto& old : retired_)
    if (old) old->deleteLater();
  retired_.clear();
  framesContainer->Clear();
  for (UIStudioFrame_FrameBox* box : allFrameBoxes) {
    box->SetActive(false);
    retired_.push_back(box);
  }
  allFrameBoxes.clear();
  allFrameBoxes.reserve(frames.size());
  for (const FrameDefinitionPtr& frame : frames) {
    auto* box = new UIStudioFrame_FrameBox(links_.pictures, this);
    box->Init(frame, [this](const FrameDefinitionPtr& f) { SetNewFrame(f); });
    box->SetSelected(frame == currentFrame);
    framesContainer->Append(box);
    allFrameBoxes.push_back(box);
  }
}

// Turns a screen point into a fraction of the view, adding the pivot because local points are
// measured from it: with a pivot of 0.5 and a width of 200, local x -50 gives 0.25. False, with uv
// untouched, when there is no view, it has no size or the point can't be mapped.
bool UIStudioFrame::ViewFraction(Vec2 screenPoint, Vec2* uv) const {
  Vec2 local;
  if (!imageRender || imageRender->width() <= 0 || imageRender->height() <= 0 ||
      !imageRender->ScreenPointToLocal(screenPoint, &local))
    return false;
  const QPointF pivot = imageRender->pivot();
  *uv = {local.x / float(imageRender->width()) + float(pivot.x()), local.y / float(imageRender->height()) + float(pivot.y())};
  return true;
}

// The divider has first claim on a touch; whether it was grabbed decides what the following drags
// move.
void UIStudioFrame::OnStudioPointerDown(const PointerEvent& e) { dividerTouch_ = split_->Grab(e.position); }

void UIStudioFrame::OnStudioPointerUp(const PointerEvent&) {
  if (dividerTouch_) split_->Release();
  dividerTouch_ = false;
}

void UIStudioFrame::OnStudioDrag(const PointerEvent& e) {
  if (dividerTouch_) {
    split_->DragTo(e.position);
    return;
  }
  if (!currentFrame || !currentFrame->CanChangeOffset || hasZoomedRecently) return;
  // The picture point that was under the finger is under it again: the studio samples the frame
  // picture at uv * scale + offset.
  Vec2 from, to;
  // The point before this step is the position less the delta, so no earlier position needs
  // storing.
  if (!ViewFraction(e.position - e.delta, &from) || !ViewFraction(e.position, &to)) return;
  const float z = currentZoomPercentage;
  const float zy = z * Aspect();
  // At scale 2, a move from 0.4 to 0.5 takes 0.2 off the offset: 0.4 * 2 before and 0.5 * 2 - 0.2
  // after both sample 0.8.
  currentOffset.x -= (to.x - from.x) * z;
  currentOffset.y -= (to.y - from.y) * zy;
  CheckImageLimits();
}

// Sizes the frame by `factor`, above 1 for larger, so that what lay at `from` ends up at `to`.
// Doubling about 0.5 from scale 1 gives, within the limits, scale 0.5 and an offset raised by
// 0.25: the middle still samples 0.5.
void UIStudioFrame::ScaleAbout(Vec2 from, Vec2 to, float factor) {
  if (!currentFrame || !currentFrame->CanChangeScale || factor <= 0.f) return;
  const float aspect = Aspect();
  const float z0 = currentZoomPercentage;
  // A larger picture is sampled with a smaller scale factor.
  const float z1 = std::clamp(z0 / factor, MIN_ZOOM, MAX_ZOOM);
  if (currentFrame->CanChangeOffset) {
    // Uses the clamped z1, not the factor, so at a size limit the frame doesn't creep away with
    // further pinching.
    currentOffset.x += from.x * z0 - to.x * z1;
    currentOffset.y += (from.y * z0 - to.y * z1) * aspect;
  }
  currentZoomPercentage = z1;
  CheckImageLimits();
}

void UIStudioFrame::OnStudioPinch(const PinchEvent& e) {
  // A second finger ends the divider's hold, even for a frame that can't be sized.
  if (dividerTouch_) {
    dividerTouch_ = false;
    split_->Release();
  }
  if (!currentFrame || !currentFrame->CanChangeScale) return;
  hasZoomedRecently = true;
  Vec2 from, to;
  // If either centre can't be mapped, the frame is sized about the middle without moving.
  if (!ViewFraction(e.previousCentre, &from) || !ViewFraction(e.centre, &to)) from = to = {0.5f, 0.5f};
  ScaleAbout(from, to, e.Ratio());
}

void UIStudioFrame::OnStudioWheel(const WheelEvent& e) {
  if (!currentFrame || !currentFrame->CanChangeScale) return;
  Vec2 at;
  if (!ViewFraction(e.position, &at)) return;
  // Steps multiply, so two steps size by the square of one, and an equal number back undoes them
  // unless a limit was hit.
  ScaleAbout(at, at, std::pow(kWheelZoomStep, e.steps));
}

// Height over width of the fitted photo, which turns the horizontal scale into the vertical one:
// 300 by 200 gives about 0.67. It is 1 while there is no size, so offsets stay finite.
float UIStudioFrame::Aspect() const {
  const Vec2 fitted = viewport_->FittedSize();
  return fitted.x > 0.f && fitted.y > 0.f ? fitted.y / fitted.x : 1.f;
}

// Every change of place or size ends here. The scale is clamped first because the offset's limit
// grows with it: at scale 0.5 the offset may reach only half of MAX_OFFSET either way.
void UIStudioFrame::CheckImageLimits() {
  currentZoomPercentage = std::clamp(currentZoomPercentage, MIN_ZOOM, MAX_ZOOM);
  StudioFrame* studio = links_.frame;
  if (studio) studio->SetScale(currentZoomPercentage);
  const float limit = MAX_OFFSET * currentZoomPercentage;
  currentOffset.x = std::clamp(currentOffset.x, -limit, limit);
  currentOffset.y = std::clamp(currentOffset.y, -limit, limit);
  if (studio) studio->SetOffset(currentOffset);
}

// Empty without a frame, or for one that can be neither moved nor sized.
QString UIStudioFrame::gestureHint() const {
  if (!currentFrame) return {};
  if (currentFrame->CanChangeOffset && currentFrame->CanChangeScale)
    return tr("Drag to move the frame, pinch to size it");
  if (currentFrame->CanChangeOffset) return tr("Drag to move the frame");
  if (currentFrame->CanChangeScale) return tr("Pinch to resize the frame");
  return {};
}

}  // namespace halvane
