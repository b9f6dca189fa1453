#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <map>
#include <vector>

#include "platform/input.h"

namespace halvane {

// Desktop input, read from a window's events: touches (and the left mouse button as one touch,
// so a desktop user can drag where a phone user would use a finger), Escape and Back keys,
// the wheel and the pointer position. Screen pixels with the origin at the bottom-left.
class QtInput : public QObject, public IInput {
  Q_OBJECT
 public:
  explicit QtInput(QObject* parent = nullptr);
  // Starts reading the window's events; null stops.
  void Attach(QWindow* window);
  void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }

  int TouchCount() const override { return static_cast<int>(frame_.size()); }
  TouchPoint GetTouch(int index) const override;
  bool EscapeDown() const override { return escapeFrame_; }
  float WheelSteps() const override { return wheelFrame_; }
  Vec2 PointerPosition() const override { return pointer_; }
  void LatchFrame() override;

  // Window position (logical, top-left origin) to screen pixels with the origin at the bottom-left.
  static Vec2 ToScreen(const QWindow& window, QPointF windowPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kMouseTouchId = -1;

  QPointer<QWindow> window_;
  bool mouseAsTouch_ = true;
  // Fingers down now, by id, and where they were at the last latch.
  std::map<int, Vec2> live_;
  std::map<int, Vec2> previous_;
  std::vector<TouchPoint> frame_;
  bool escapePending_ = false;
  bool escapeFrame_ = false;
  float wheelPending_ = 0.f;
  float wheelFrame_ = 0.f;
  Vec2 pointer_;
};

}  // namespace halvane
