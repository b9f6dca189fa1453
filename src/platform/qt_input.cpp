#include "platform/qt_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

namespace halvane {

QtInput::QtInput(QObject* parent) : QObject(parent) {}

void QtInput::Attach(QWindow* window) {
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  live_.clear();
  if (window_) window_->installEventFilter(this);
}

Vec2 QtInput::ToScreen(const QWindow& window, QPointF p) {
  const qreal dpr = window.devicePixelRatio();
  return {static_cast<float>(p.x() * dpr), static_cast<float>((window.height() - p.y()) * dpr)};
}

TouchPoint QtInput::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) return {};
  return frame_[static_cast<std::size_t>(index)];
}

void QtInput::LatchFrame() {
  frame_.clear();
  for (const auto& [id, pos] : live_) {
    auto prev = previous_.find(id);
    frame_.push_back({id, pos, prev == previous_.end() ? Vec2{} : pos - prev->second});
  }
  previous_ = live_;
  escapeFrame_ = escapePending_;
  escapePending_ = false;
  wheelFrame_ = wheelPending_;
  wheelPending_ = 0.f;
}

bool QtInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* te = static_cast<QTouchEvent*>(event);
      for (const QEventPoint& p : te->points()) {
        if (p.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel)
          live_.erase(p.id());
        else
          live_[p.id()] = ToScreen(*window_, p.position());
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      const Vec2 pos = ToScreen(*window_, me->position());
      pointer_ = pos;
      // Mouse events Qt made from a touch are already counted as that touch.
      const bool realMouse = me->pointingDevice() && me->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
      if (mouseAsTouch_ && realMouse) {
        if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
          live_.erase(kMouseTouchId);
        else if (me->buttons() & Qt::LeftButton)
          live_[kMouseTouchId] = pos;
      }
      break;
    }
    case QEvent::Wheel:
      wheelPending_ += static_cast<QWheelEvent*>(event)->angleDelta().y() / 120.f;
      pointer_ = ToScreen(*window_, static_cast<QWheelEvent*>(event)->position());
      break;
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if ((ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Back) && !ke->isAutoRepeat()) escapePending_ = true;
      break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
      live_.clear();  // a release we will never see
      break;
    default:
      break;
  }
  return false;
}

}  // namespace halvane
