#include "platform/pointer_area.h"

#include <QQuickWindow>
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

IPointerHandler* PointerArea::Handler() const { return dynamic_cast<IPointerHandler*>(handlerObject_.data()); }

Vec2 PointerArea::ScreenPoint(QPointF scenePos) const {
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
    lastPos_ = pos;
  }
}

void PointerArea::Up(QPointF scenePos, bool inside) {
  if (!pressed_) return;
  pressed_ = false;
  const Vec2 pos = ScreenPoint(scenePos);
  const PointerEvent e{pointerId_, pos, pos - lastPos_};
  IPointerHandler* h = Handler();
  if (h) h->OnPointerUp(e);
  if (h && inside && !dragging_) h->OnPointerClick(e);
  dragging_ = false;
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
  pressed_ = dragging_ = false;
  if (auto* h = Handler()) h->OnPointerUp({pointerId_, lastPos_, {}});
}

void PointerArea::touchEvent(QTouchEvent* event) {
  // The first finger only; further fingers belong to gestures the studios read from input.
  for (const QEventPoint& p : event->points()) {
    if (p.state() == QEventPoint::Pressed && !pressed_) Down(p.id(), p.scenePosition());
    else if (p.id() == pointerId_ && p.state() == QEventPoint::Updated) Move(p.scenePosition());
    else if (p.id() == pointerId_ && p.state() == QEventPoint::Released) Up(p.scenePosition(), contains(p.position()));
  }
  event->accept();
}

}  // namespace halvane
