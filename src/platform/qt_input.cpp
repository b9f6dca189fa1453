/*
 * Filters the events of one attached window and calls the back listener on a key press, without
 * consuming the event.
 */
#include "platform/qt_input.h"

#include <QKeyEvent>

namespace halvane {

QtInput::QtInput(QObject* parent) : QObject(parent) {}

void QtInput::Attach(QWindow* window) {
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

Vec2 QtInput::ToScreen(const QWindow& window, QPointF p) {
  // At ratio 2 in a window 100 high, (10, 30) becomes (20, 140).
  const qreal dpr = window.devicePixelRatio();
  return {static_cast<float>(p.x() * dpr), static_cast<float>((window.height() - p.y()) * dpr)};
}

bool QtInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::KeyPress) return false;
  auto* ke = static_cast<QKeyEvent*>(event);
  // A held key calls the listener once, since its repeats are skipped.
  if ((ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Back) && !ke->isAutoRepeat() && backKey_) {
    // A copy: the listener may replace itself.
    const std::function<void()> listener = backKey_;
    listener();
  }
  return false;
}

}  // namespace halvane
