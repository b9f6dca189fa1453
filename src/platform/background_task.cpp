#include "platform/background_task.h"

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>

namespace halvane {

// What the pool's job and the owner share: the owner is cleared under the lock when it dies, so a
// job that ends later never posts to a dead object.
struct BackgroundTask::Shared {
  QMutex mutex;
  BackgroundTask* owner = nullptr;
  quint64 generation = 0;
};

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
}

BackgroundTask::~BackgroundTask() {
  QMutexLocker lock(&shared_->mutex);
  shared_->owner = nullptr;
}

void BackgroundTask::Supersede() {
  QMutexLocker lock(&shared_->mutex);
  ++shared_->generation;
}

void BackgroundTask::WaitForAll() { QThreadPool::globalInstance()->waitForDone(); }

void BackgroundTask::Start(std::function<void()> work, std::function<void()> deliver) {
  quint64 generation = 0;
  {
    QMutexLocker lock(&shared_->mutex);
    generation = ++shared_->generation;
  }
  ++running_;
  std::shared_ptr<Shared> shared = shared_;
  QThreadPool::globalInstance()->start(
      [shared, generation, work = std::move(work), deliver = std::move(deliver)]() mutable {
        work();
        QMutexLocker lock(&shared->mutex);
        if (!shared->owner) return;
        // Posted under the lock: the owner cannot die between the check and the post, and a posted
        // call to an object deleted later is discarded with it.
        QMetaObject::invokeMethod(
            shared->owner,
            [owner = shared->owner, shared, generation, deliver = std::move(deliver)] {
              --owner->running_;
              bool current = false;
              {
                QMutexLocker relock(&shared->mutex);
                current = shared->generation == generation;
              }
              if (current) deliver();
            },
            Qt::QueuedConnection);
      });
}

}  // namespace halvane
