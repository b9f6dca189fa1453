#pragma once

#include <QPointer>
#include <QWindow>

#include "platform/app_services.h"

namespace halvane {

class FrameClock;

// The desktop host: the frame rate goes to the frame clock, the screen is the window's content
// in device pixels (the primary screen's before a window exists), links open in the browser.
class DesktopAppServices : public IAppServices {
 public:
  DesktopAppServices(FrameClock* clock, QString version);
  void SetWindow(QWindow* window) { window_ = window; }

  void SetTargetFrameRate(int framesPerSecond) override;
  int TargetFrameRate() const override;
  void Quit() override;
  void OpenUrl(const QString& url) override;
  QString Version() const override { return version_; }
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  double LastFrameDuration() const override;
  QDateTime LocalNow() const override { return QDateTime::currentDateTime(); }

 private:
  FrameClock* clock_ = nullptr;
  QString version_;
  QPointer<QWindow> window_;
};

}  // namespace halvane
