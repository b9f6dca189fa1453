#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace halvane::test {

// Spins the event loop until `condition` holds or `ms` pass; true when it held. Use with
// ASSERT_TRUE: Qt Test's QTRY_ macros report to Qt Test, not GoogleTest, so a failure there would
// pass unseen.
template <typename F>
bool WaitFor(F&& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace halvane::test
