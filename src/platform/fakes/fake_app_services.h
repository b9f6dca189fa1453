/*
 * Stands in for the app's services with plain public fields, which a test sets or reads directly.
 * Calls change only these fields, so nothing really quits or opens.
 */
#pragma once

#include <QStringList>

#include "platform/app_services.h"

namespace halvane {

// App services for tests: records quits and opened links; screen, time and frame duration are set.
class FakeAppServices : public IAppServices {
 public:
  void SetTargetFrameRate(int framesPerSecond) override { frameRate = framesPerSecond; }
  int TargetFrameRate() const override { return frameRate; }
  // Returns to the caller, so code after a quit request still runs in a test.
  void Quit() override { ++quitCount; }
  void OpenUrl(const QString& url) override { openedUrls.append(url); }
  QString Version() const override { return version; }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  double LastFrameDuration() const override { return lastFrameDuration; }
  QDateTime LocalNow() const override { return now; }

  int frameRate = 30;
  int quitCount = 0;
  QStringList openedUrls;
  QString version = QStringLiteral("1.0.0");
  int screenWidth = 1080;
  int screenHeight = 1920;
  // Not tied to frameRate: setting 60 there leaves this at 1/30 of a second.
  double lastFrameDuration = 1.0 / 30.0;
  // Stands still until a test assigns it, so results don't depend on the day they run.
  QDateTime now = QDateTime(QDate(2026, 1, 15), QTime(12, 0));
};

}  // namespace halvane
