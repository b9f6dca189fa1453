/*
 * Walks the running app through a list of steps, saves a numbered PNG of the window after each,
 * and ends the program with the outcome as its exit code. AddDemoSteps fills the list, Start
 * launches Walk as a routine on the app's frame clock, and Walk calls Shoot once per step. The
 * steps share one live app, so each begins from the state its predecessor left.
 */
#include "app/demo_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>

#include "app/app_window.h"
#include "core/color_pack.h"
#include "studios/studio.h"
#include "platform/frame_clock.h"
#include "platform/log.h"

namespace halvane {

DemoRunner::DemoRunner(AppWindow& app, QString folder) : RoutineOwner(&app.Clock()), app_(app), folder_(std::move(folder)) {}

void DemoRunner::Start() { StartRoutine(Walk(), "DemoWalk"); }

Routine DemoRunner::Walk() {
  co_await NextFrame{};
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].action) steps_[i].action();
    co_await WaitSeconds{steps_[i].settleSeconds};
    // A failed shot only marks the run: the later pictures are still taken, and the exit code
    // becomes 1 at the end.
    if (!Shoot(static_cast<int>(i) + 1, steps_[i].name)) failed_ = true;
  }
  QCoreApplication::exit(failed_ ? 1 : 0);
}

bool DemoRunner::Shoot(int index, const QString& name) {
  QQuickWindow* window = app_.Window();
  if (!window || !QDir().mkpath(folder_)) return false;
  const QString path = QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(name));
  const QImage shot = window->grabWindow();
  if (shot.isNull() || !shot.save(path)) {
    qCWarning(lcUi) << "Demo screenshot failed:" << path;
    return false;
  }
  qCInfo(lcUi).noquote() << "Demo screenshot:" << path;
  return true;
}

void AddDemoSteps(DemoRunner& demo, AppWindow& app) {
  demo.AddStep({QStringLiteral("start"), nullptr, 0.5});
  demo.AddStep({QStringLiteral("splash"), [&app] { app.StartEditing(StudioEditMode::TintelColor); }, 0.6});
  // One filter on the red of the cup and saucer of the built-in picture.
  demo.AddStep({QStringLiteral("splash-one-filter"),
                [] {
                  // Looked up when the step runs, after the splash step has driven the flow into
                  // the studio; the order of these steps matters.
                  Studio* studio = Studio::instance;
                  studio->PrepareColorsAsync({std::make_shared<ColorPack>(studio->GetColorAtPosition(100, 149), InitialSpread)});
                },
                0.5});
  // A landscape window: the portrait canvas letterboxed.
  demo.AddStep({QStringLiteral("letterboxed"), [&app] { app.Window()->resize(960, 540); }, 0.5});
}

}  // namespace halvane
