#pragma once

#include <QPointer>
#include <QQuickItem>
#include <vector>
#include <QtQml/qqmlregistration.h>

#include "platform/input.h"

namespace halvane {

// What a C++ object implements to hear pointer events on a user-interface element.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  // Movement once the pointer has moved past the drag threshold.
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Down and up on the element without a drag in between.
  virtual void OnPointerClick(const PointerEvent&) {}
  // A click that follows a click within the platform's double-click time and near it (after the
  // second's OnPointerClick).
  virtual void OnDoubleClick(const PointerEvent&) {}
  // Two fingers moved; a one-finger press in progress has ended (OnPointerUp) before the first.
  virtual void OnPinch(const PinchEvent&) {}
  // A finger of the pinch lifted. The other gives no drags until it lifts too.
  virtual void OnPinchEnd() {}
  virtual void OnWheel(const WheelEvent&) {}
};

// A QML item that passes the pointer events on it to a C++ handler, as they come: the mouse or one
// finger (down, drag, up, click), two fingers (pinch) and the wheel:
//   PointerArea { anchors.fill: parent; handler: s.studioView }
// Positions are screen pixels with the origin at the bottom-left; delta is the movement since the
// previous event of the same press.
class PointerArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The object that hears the events; it must implement IPointerHandler. Null: events are dropped.
  Q_PROPERTY(QObject* handler READ handler WRITE setHandler NOTIFY handlerChanged)
  // Screen pixels the pointer must move from where it went down before drags begin; default 10.
  Q_PROPERTY(qreal dragThreshold READ dragThreshold WRITE setDragThreshold NOTIFY dragThresholdChanged)
 public:
  explicit PointerArea(QQuickItem* parent = nullptr);

  QObject* handler() const { return handlerObject_; }
  void setHandler(QObject* handler);
  qreal dragThreshold() const { return dragThreshold_; }
  void setDragThreshold(qreal pixels);

 signals:
  void handlerChanged();
  void dragThresholdChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  IPointerHandler* Handler() const;
  Vec2 ScreenPoint(QPointF scenePos) const;
  void Down(int id, QPointF scenePos);
  void Move(QPointF scenePos);
  void Up(QPointF scenePos, bool inside);
  void Cancel();
  void BeginPinch();
  void MovePinch();
  void EndPinch();

  void Click(const PointerEvent& e);

  QPointer<QObject> handlerObject_;
  qreal dragThreshold_ = 10.0;
  bool pressed_ = false;
  bool dragging_ = false;
  int pointerId_ = 0;
  Vec2 downPos_;
  Vec2 lastPos_;
  // Fingers down on the item, in the order they went down, with where they are now.
  struct Finger {
    int id = 0;
    Vec2 position;
  };
  std::vector<Finger> fingers_;
  bool pinching_ = false;
  // After a pinch, until every finger has lifted: no drags.
  bool afterPinch_ = false;
  int pinchIds_[2] = {0, 0};
  Vec2 pinchCentre_;
  float pinchDistance_ = 0.f;
  // The last click, for a double click: when (ms of a monotonic clock) and where; a pinch or a
  // double click forgets it.
  qint64 lastClickMs_ = -1;
  Vec2 lastClickPos_;
};

}  // namespace halvane
