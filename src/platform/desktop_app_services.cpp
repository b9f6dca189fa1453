/*
 * Answers the app's host requests by passing them to the frame clock, Qt's desktop services and
 * the current window. The clock may be null: setting the rate then does nothing, and the getters
 * return fixed values. The window is held weakly, so sizes fall back to the primary screen once it
 * is destroyed.
 */
#include "platform/desktop_app_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <cmath>

#include "platform/frame_clock.h"
#include "platform/log.h"

namespace halvane {

DesktopAppServices::DesktopAppServices(FrameClock* clock, QString version)
    : clock_(clock), version_(std::move(version)) {}

void DesktopAppServices::SetTargetFrameRate(int framesPerSecond) {
  if (clock_) clock_->SetFrameRate(framesPerSecond);
}

int DesktopAppServices::TargetFrameRate() const { return clock_ ? clock_->FrameRate() : 30; }

void DesktopAppServices::Quit() { QCoreApplication::quit(); }

void DesktopAppServices::OpenUrl(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.scheme().isEmpty()) {
    qCWarning(lcPlatform) << "Not opening link" << url << ": not a valid address";
    return;
  }
  if (!QDesktopServices::openUrl(u)) qCWarning(lcPlatform) << "Could not open link" << url;
}

static QSize ScreenPixels(const QWindow* window) {
  // Qt sizes are in logical units: 800x600 at a ratio of 1.5 gives 1200x900 pixels.
  if (window) return (QSizeF(window->size()) * window->devicePixelRatio()).toSize();
  if (const QScreen* s = QGuiApplication::primaryScreen()) return (QSizeF(s->size()) * s->devicePixelRatio()).toSize();
  return {};
}

int DesktopAppServices::ScreenWidth() const { return ScreenPixels(window_).width(); }
int DesktopAppServices::ScreenHeight() const { return ScreenPixels(window_).height(); }

double DesktopAppServices::LastFrameDuration() const { return clock_ ? clock_->DeltaTime() : 0.0; }

}  // namespace halvane
