#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

#include "platform/input.h"

namespace halvane {

// Desktop input, read from a window's key events: Escape and the back key, heard as they come.
// Touches, the mouse and the wheel reach the screens through their PointerAreas.
class QtInput : public QObject, public IInput {
  Q_OBJECT
 public:
  explicit QtInput(QObject* parent = nullptr);
  // Starts reading the window's events; null stops.
  void Attach(QWindow* window);
  void SetBackKeyListener(std::function<void()> listener) override { backKey_ = std::move(listener); }

  // Window position (logical, top-left origin) to screen pixels with the origin at the bottom-left.
  static Vec2 ToScreen(const QWindow& window, QPointF windowPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWindow> window_;
  std::function<void()> backKey_;
};

}  // namespace halvane
