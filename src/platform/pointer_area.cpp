/*
 * Turns Qt's mouse, touch and wheel events on an item into calls on the handler object, with
 * positions converted to screen points. Mouse events and a single finger share one press state,
 * which goes through Down, Move and Up; Up goes on to Click when no drag began and the release was
 * inside. Touch also keeps a list of the fingers down, and the second finger to land ends the
 * press and starts a pinch. An ungrab closes whatever is in progress, so the handler still hears
 * its end.
 */
#include "platform/pointer_area.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/qt_input.h"

namespace halvane {

PointerArea::PointerArea(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
}

void PointerArea::setHandler(QObject* handler) {
  if (handlerObject_ == handler) return;
  handlerObject_ = handler;
  emit handlerChanged();
}

void PointerArea::setDragThreshold(qreal pixels) {
  if (qFuzzyCompare(dragThreshold_, pixels)) return;
  dragThreshold_ = pixels;
  emit dragThresholdChanged();
}

// Null when no handler is set, when the object has been destroyed (the QPointer clears itself) or
// when it does not implement the interface, so callers test the result.
IPointerHandler* PointerArea::Handler() const { return dynamic_cast<IPointerHandler*>(handlerObject_.data()); }

Vec2 PointerArea::ScreenPoint(QPointF scenePos) const {
  // Without a window there is no screen position to work out, but y is still negated so that up
  // stays positive: scene (10, 20) gives (10, -20).
  return window() ? QtInput::ToScreen(*window(), scenePos) : Vec2{float(scenePos.x()), float(-scenePos.y())};
}

void PointerArea::Down(int id, QPointF scenePos) {
  pressed_ = true;
  dragging_ = false;
  pointerId_ = id;
  downPos_ = lastPos_ = ScreenPoint(scenePos);
  if (auto* h = Handler()) h->OnPointerDown({id, downPos_, {}});
}

void PointerArea::Move(QPointF scenePos) {
  if (!pressed_) return;
  const Vec2 pos = ScreenPoint(scenePos);
  const Vec2 fromDown = pos - downPos_;
  if (!dragging_ && std::hypot(fromDown.x, fromDown.y) >= dragThreshold_) dragging_ = true;
  if (dragging_) {
    if (auto* h = Handler()) h->OnDrag({pointerId_, pos, pos - lastPos_});
    // Updated only while dragging, so the first drag carries the whole way from the down point.
    // With a threshold of 10, moves to 6 and then 12 pixels give one OnDrag with a delta of 12.
    lastPos_ = pos;
  }
}

void PointerArea::Up(QPointF scenePos, bool inside) {
  if (!pressed_) return;
  // Cleared before the handler is called, so an ungrab or Cancel set off from inside OnPointerUp
  // cannot report a second up.
  pressed_ = false;
  const Vec2 pos = ScreenPoint(scenePos);
  const PointerEvent e{pointerId_, pos, pos - lastPos_};
  IPointerHandler* h = Handler();
  if (h) h->OnPointerUp(e);
  const bool click = inside && !dragging_;
  dragging_ = false;
  if (click) Click(e);
}

namespace {
qint64 NowMs() {
  // Started by the first call, so the first click can have time 0; that is why "no click" is -1
  // and Click tests for >= 0.
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}
}  // namespace

void PointerArea::Click(const PointerEvent& e) {
  IPointerHandler* h = Handler();
  if (h) h->OnPointerClick(e);
  const qint64 now = NowMs();
  // Four times the drag threshold: 40 pixels at the default of 10.
  const float near = float(dragThreshold_) * 4.f;
  const bool second = lastClickMs_ >= 0 && now - lastClickMs_ <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                      std::hypot(e.position.x - lastClickPos_.x, e.position.y - lastClickPos_.y) <= near;
  // A click that completed a double click cannot also start one, so three quick clicks give one
  // OnDoubleClick and not two.
  lastClickMs_ = second ? -1 : now;
  lastClickPos_ = e.position;
  if (second && h) h->OnDoubleClick(e);
}

void PointerArea::mousePressEvent(QMouseEvent* event) {
  Down(0, event->scenePosition());
  event->accept();
}

void PointerArea::mouseMoveEvent(QMouseEvent* event) { Move(event->scenePosition()); }

void PointerArea::mouseReleaseEvent(QMouseEvent* event) {
  Up(event->scenePosition(), contains(event->position()));
}

void PointerArea::mouseUngrabEvent() {
  // Another item took the pointer: end the press without a click.
  if (!pressed_) return;
  // An ungrab brings no position, so the up is reported at the last point known, with no movement.
  pressed_ = dragging_ = false;
  if (auto* h = Handler()) h->OnPointerUp({pointerId_, lastPos_, {}});
}

void PointerArea::Cancel() {
  // Ends a one-finger press without a click.
  if (!pressed_) return;
  pressed_ = dragging_ = false;
  if (auto* h = Handler()) h->OnPointerUp({pointerId_, lastPos_, {}});
}

namespace {
Vec2 Midway(Vec2 a, Vec2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void PointerArea::BeginPinch() {
  Cancel();
  lastClickMs_ = -1;
  pinching_ = true;
  // Kept by id because indexes in fingers_ shift when a finger is erased.
  pinchIds_[0] = fingers_[0].id;
  pinchIds_[1] = fingers_[1].id;
  pinchCentre_ = Midway(fingers_[0].position, fingers_[1].position);
  pinchDistance_ = Distance(fingers_[0].position, fingers_[1].position);
}

void PointerArea::MovePinch() {
  Vec2 p[2];
  for (int i = 0; i < 2; ++i) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == pinchIds_[i]; });
    if (it == fingers_.end()) return;
    p[i] = it->position;
  }
  const PinchEvent e{Midway(p[0], p[1]), pinchCentre_, Distance(p[0], p[1]), pinchDistance_};
  // A third finger's move also leads here, and must not send a pinch that changed nothing.
  if (e.centre == e.previousCentre && e.distance == e.previousDistance) return;
  pinchCentre_ = e.centre;
  pinchDistance_ = e.distance;
  if (auto* h = Handler()) h->OnPinch(e);
}

void PointerArea::EndPinch() {
  if (!pinching_) return;
  pinching_ = false;
  afterPinch_ = true;
  if (auto* h = Handler()) h->OnPinchEnd();
}

void PointerArea::touchEvent(QTouchEvent* event) {
  // One finger presses, drags and clicks; a second makes a pinch of the first two, which lasts
  // until one of them lifts; a third changes nothing.
  bool fingersMoved = false;
  for (const QEventPoint& p : event->points()) {
    const int id = p.id();
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    const bool gone = p.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel;
    if (gone) {
      if (it != fingers_.end()) fingers_.erase(it);
      if (pinching_ && (id == pinchIds_[0] || id == pinchIds_[1])) EndPinch();
      else if (pressed_ && id == pointerId_) Up(p.scenePosition(), contains(p.position()) && event->type() != QEvent::TouchCancel);
      continue;
    }
    const Vec2 pos = ScreenPoint(p.scenePosition());
    if (it == fingers_.end()) {
      fingers_.push_back({id, pos});
      // The finger is recorded even when ignored: afterPinch_ ends only once the list is empty.
      if (pinching_ || afterPinch_) continue;
      if (fingers_.size() == 1) Down(id, p.scenePosition());
      else if (fingers_.size() == 2) BeginPinch();
    } else if (it->position != pos) {
      it->position = pos;
      fingersMoved = true;
      if (!pinching_ && !afterPinch_ && pressed_ && id == pointerId_) Move(p.scenePosition());
    }
  }
  // Done after the loop, so two fingers moving in one event give one OnPinch with both new
  // positions, not one for each finger.
  if (pinching_ && fingersMoved) MovePinch();
  if (fingers_.empty()) afterPinch_ = false;
  event->accept();
}

void PointerArea::touchUngrabEvent() {
  // Another item took the fingers.
  Cancel();
  EndPinch();
  fingers_.clear();
  // Must come after EndPinch, which sets it; left set, it would make the next finger down be
  // ignored.
  afterPinch_ = false;
}

void PointerArea::wheelEvent(QWheelEvent* event) {
  // Qt gives 120 for a notch of a common wheel, so 240 is 2 steps and a touchpad's 30 is a quarter
  // step.
  const float steps = float(event->angleDelta().y()) / 120.f;
  if (steps == 0.f) {
    // A purely sideways scroll is left for an item beneath to take.
    event->ignore();
    return;
  }
  if (auto* h = Handler()) h->OnWheel({ScreenPoint(event->scenePosition()), steps});
  event->accept();
}

}  // namespace halvane
