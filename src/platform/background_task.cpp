/*
 * Runs a job on Qt's global thread pool and queues the closure it returns onto the main thread,
 * where it lands only if its generation is still current. The closures share ownership of the
 * state, so they can still read it once the task object is gone. Cancelling interrupts nothing: it
 * only makes the generation stale.
 */
#include "platform/background_task.h"

#include <QMetaObject>

#include "platform/log.h"

namespace halvane {

void BackgroundTask::Cancel() {
  if (!state_->busy) return;
  ++state_->generation;
  state_->busy = false;
}

void BackgroundTask::Start(std::function<std::function<void()>()> job, std::function<void()> failed) {
  const std::uint64_t gen = ++state_->generation;
  state_->busy = true;
  std::shared_ptr<State> state = state_;
  QThreadPool::globalInstance()->start(
      [state, gen, job = std::move(job), failed = std::move(failed)]() mutable {
        if (state->generation != gen) return;  // superseded before it began
        std::function<void()> land;
        try {
          land = job();
        } catch (const std::exception& e) {
          qCWarning(lcFlow) << "A background job failed:" << e.what();
          // Without a failure handler an empty function is still queued, because landing is what
          // clears busy.
          land = failed ? std::move(failed) : std::function<void()>([] {});
        } catch (...) {
          qCWarning(lcFlow) << "A background job failed";
          land = failed ? std::move(failed) : std::function<void()>([] {});
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, gen, land = std::move(land)] {
              // If run 2 started meanwhile, run 1 finds 2 here and must leave busy alone: it now
              // belongs to run 2.
              if (state->generation != gen) return;  // a newer run or a cancel came since: dropped
              state->busy = false;
              land();
            },
            Qt::QueuedConnection);
      });
}

void BackgroundTask::WaitForAll() {
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
}

}  // namespace halvane
