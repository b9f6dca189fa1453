#pragma once

#include <QDateTime>
#include <QString>

namespace halvane {

// What the application asks of its host: frame rate, quitting, links, screen and time.
class IAppServices {
 public:
  virtual ~IAppServices() = default;
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;
  virtual int TargetFrameRate() const = 0;
  virtual void Quit() = 0;
  virtual void OpenUrl(const QString& url) = 0;
  virtual QString Version() const = 0;
  // The screen the app fills, in pixels (on a desktop: the window's content).
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Seconds the last frame took.
  virtual double LastFrameDuration() const = 0;
  virtual QDateTime LocalNow() const = 0;
};

}  // namespace halvane
