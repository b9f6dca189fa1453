/*
 * Checks that the desktop services pass on the clock's frame rate and duration, measure the screen
 * from the window once one is set, and log a bad link, while the fake is driven and read through
 * plain fields.
 */
#include <gtest/gtest.h>

#include <QWindow>

#include "platform/desktop_app_services.h"
#include "platform/fakes/fake_app_services.h"
#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"

using namespace halvane;

TEST(DesktopAppServices, FrameRateAndFrameDurationComeFromTheClock) {
  FrameClock clock;
  DesktopAppServices app(&clock, "2.3.4");
  app.SetTargetFrameRate(60);
  EXPECT_EQ(clock.FrameRate(), 60);
  EXPECT_EQ(app.TargetFrameRate(), 60);
  app.SetTargetFrameRate(0);
  // A rate of 0 comes back as 1.
  EXPECT_EQ(app.TargetFrameRate(), 1);
  clock.Tick(0.25);
  EXPECT_DOUBLE_EQ(app.LastFrameDuration(), 0.25);
  EXPECT_EQ(app.Version(), "2.3.4");
}

TEST(DesktopAppServices, ScreenIsTheWindowInDevicePixels) {
  FrameClock clock;
  DesktopAppServices app(&clock, "1");
  EXPECT_GT(app.ScreenWidth(), 0);  // the primary screen before a window exists
  QWindow window;
  window.resize(540, 960);
  app.SetWindow(&window);
  // At a pixel ratio of 1.5, for example, 540 x 960 becomes 810 x 1440.
  EXPECT_EQ(app.ScreenWidth(), qRound(540 * window.devicePixelRatio()));
  EXPECT_EQ(app.ScreenHeight(), qRound(960 * window.devicePixelRatio()));
}

TEST(DesktopAppServices, AnInvalidLinkIsLoggedNotOpened) {
  FrameClock clock;
  DesktopAppServices app(&clock, "1");
  // Made before the call, since it has to be listening when the error is written.
  LogCapture log;
  app.OpenUrl("not a url");
  EXPECT_EQ(log.Errors().size(), 1);
}

TEST(FakeAppServices, TimeAndFrameDurationAreInjectable) {
  FakeAppServices app;
  app.now = QDateTime(QDate(2027, 2, 1), QTime(8, 30));
  app.lastFrameDuration = 0.1;
  EXPECT_EQ(app.LocalNow().date().month(), 2);
  EXPECT_DOUBLE_EQ(app.LastFrameDuration(), 0.1);
  app.OpenUrl("https://example.org");
  app.Quit();
  EXPECT_EQ(app.openedUrls, QStringList{"https://example.org"});
  EXPECT_EQ(app.quitCount, 1);
}
