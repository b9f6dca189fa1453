#pragma once

// The start-up benchmark's probe, shared by the app and the bare window it is compared with: on the
// first frame swapped, prints "first-frame <ns>" (the monotonic clock, which the benchmark reads
// too) and quits. Header-only, so the bare window links nothing of the app's.
#include <QCoreApplication>
#include <QMetaObject>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace halvane {

inline void QuitAfterFirstFrame(QQuickWindow* window) {
  auto printed = std::make_shared<std::atomic_bool>(false);
  // Direct: under the threaded render loop the swap is on the render thread, and the time is the swap's.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [printed] {
        if (printed->exchange(true)) return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
}

}  // namespace halvane
