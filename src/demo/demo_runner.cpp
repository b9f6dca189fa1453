/*
 * Drives a list of demo steps from one repeating timer: an action runs once, then the timer asks
 * again and again whether its effect has settled, and only then is the window grabbed and the next
 * action run. Two tests decide that, the step's own condition first and the app's general idleness
 * after it. One step counter, one shot counter and one failure flag carry the walk's state between
 * timer ticks. Everything happens on the event loop, so nothing moves on until the application is
 * executing.
 */
#include "demo/demo_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QQuickItem>
#include <QPainter>
#include <QQuickWindow>
#include <QThreadPool>

#include "app/app_composition.h"
#include "app/app_controller.h"
#include "app/app_window.h"
#include "core/color_pack.h"
#include "core/mask_cleanup.h"
#include "core/splash_bake.h"
#include "core/splash_grey_reference.h"
#include "platform/qimage_convert.h"
#include "platform/desktop_gallery_service.h"
#include "platform/preference_store.h"
#include "platform/services.h"
#include "core/swap_palette.h"
#include "studios/studio_splash.h"
#include "studios/studio_publish.h"
#include "studios/studio_swap.h"
#include "ui/publish/publish_questions.h"
#include "ui/ui_controller.h"
#include <QMouseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include "app/app_controller.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/qt_image_loader.h"

namespace halvane {

DemoRunner::DemoRunner(AppWindow& app, QString folder) : app_(app), folder_(std::move(folder)) {
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &DemoRunner::Poll);
}

void DemoRunner::Start() {
  Begin(0);
  poll_.start();
}

// Also called with the index just past the last step: no action runs then, and the next poll ends
// the walk. The clock starts before the action, so the action's own time counts towards the
// timeout.
void DemoRunner::Begin(std::size_t step) {
  current_ = step;
  quiet_ = 0;
  waited_.start();
  if (current_ < steps_.size() && steps_[current_].action) steps_[current_].action();
}

// Cheap checks come first, and the window is known to exist before its children are searched. The
// first reason found is returned, and it ends up in the timeout message.
QString DemoRunner::Busy() const {
  if (app_.Clock().IsRunning()) return QStringLiteral("the frame clock runs");
  if (QThreadPool::globalInstance()->activeThreadCount() > 0) return QStringLiteral("work on the worker pool");
  if (app_.App().Splash().IsCleaningMask() || app_.App().Swap().IsCleaningMask())
    return QStringLiteral("a clean-up of the mask");
  if (app_.Ui().uiStudioPublish->saving()) return QStringLiteral("a save");
  QQuickWindow* window = app_.Window();
  if (!window) return QStringLiteral("no window");
  // Hidden views and views without a target are passed over, so they cannot hold up a step.
  for (const RawImageView* view : window->findChildren<RawImageView*>())
    if (view->isVisible() && view->Target() && !view->hasPicture()) return QStringLiteral("a picture not drawn yet");
  for (const QObject* o : window->findChildren<QObject*>()) {
    const QMetaObject* meta = o->metaObject();
    // A popup (a dialog) between shown and hidden, in its opening or closing transition.
    const int opened = meta->indexOfProperty("opened");
    if (opened >= 0 && meta->indexOfProperty("visible") >= 0 && o->property("visible").toBool() &&
        !meta->property(opened).read(o).toBool())
      return QStringLiteral("a popup opening or closing");
    // Images, loaders and folder listings share Loading = 2.
    const int status = meta->indexOfProperty("status");
    // The class name is checked as well as the number, since 2 in another type's status may mean
    // something else. A substring match also accepts the suffixed names QML gives to types it
    // extends.
    if (status < 0) continue;
    const QByteArray kind = meta->className();
    if ((kind.contains("Image") || kind.contains("Loader") || kind.contains("FolderListModel")) &&
        meta->property(status).read(o).toInt() == 2)
      return QStringLiteral("%1 loading").arg(QString::fromLatin1(kind));
  }
  return {};
}

void DemoRunner::Poll() {
  if (current_ >= steps_.size()) {
    poll_.stop();
    QCoreApplication::exit(failed_ ? 1 : 0);
    return;
  }
  const Step& step = steps_[current_];
  const bool done = !step.ready || step.ready();
  const QString busy = done ? Busy() : QString();
  if (!done || !busy.isEmpty()) {
    // One unsettled poll starts the count again: good, good, busy needs three more good polls.
    quiet_ = 0;
    if (waited_.elapsed() > kStepTimeoutMs) {
      qCCritical(lcUi).noquote() << QStringLiteral("Demo step %1 (%2) did not finish in %3 s: %4")
                                        .arg(current_ + 1)
                                        .arg(step.name.isEmpty() ? QStringLiteral("no shot") : step.name)
                                        .arg(kStepTimeoutMs / 1000)
                                        .arg(done ? busy : QStringLiteral("its own condition never held"));
      // A timeout ends the walk here, with later steps unrun, whereas a failed shot only sets
      // failed_ and the walk continues.
      poll_.stop();
      QCoreApplication::exit(1);
    }
    return;
  }
  // Three polls in a row: what the last one posted has landed.
  if (++quiet_ < 3) return;
  // The shot comes before Begin, whose action would already change the screen. Its number is used
  // up even if saving fails.
  if (!step.name.isEmpty() && !Shoot(++shots_, step.name)) failed_ = true;
  Begin(current_ + 1);
}

bool DemoRunner::Shoot(int index, const QString& name) {
  QQuickWindow* window = app_.Window();
  if (!window || !QDir().mkpath(folder_)) return false;
  // The number is padded to two digits, so shot 7 named "splash" becomes "07-splash.png".
  const QString path = QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(name));
  const QImage shot = window->grabWindow();
  if (shot.isNull() || !shot.save(path)) {
    qCWarning(lcUi) << "Demo screenshot failed:" << path;
    return false;
  }
  qCInfo(lcUi).noquote() << "Demo screenshot:" << path;
  return true;
}

bool DemoRunner::SavePicture(const QString& name, const QImage& picture) {
  // Sets the failure flag itself, unlike Shoot, which leaves that to Poll. A null picture takes no
  // number.
  if (picture.isNull() || !QDir().mkpath(folder_)) return failed_ = true, false;
  const QString path =
      QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(++shots_, 2, 10, QLatin1Char('0')).arg(name));
  if (!picture.save(path)) {
    qCWarning(lcUi) << "Demo picture failed:" << path;
    return failed_ = true, false;
  }
  qCInfo(lcUi).noquote() << "Demo picture:" << path;
  return true;
}

DemoRunner::Ready Shown(AppWindow& app, AppState state) {
  // Holds app by reference, so it must outlive the step; state is copied.
  return [&app, state] { return app.Controller().GetAppState() == state && !app.Ui().loading->IsActive(); };
}

}  // namespace halvane
