#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace halvane {

// One kind of heavy job at a time, off the UI thread: Run hands `work` to Qt's global thread pool
// and calls `done` with its result on the thread that owns this object, unless a later Run has
// superseded it or this object was destroyed first (then the result is dropped).
class BackgroundTask : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundTask(QObject* parent = nullptr);
  ~BackgroundTask() override;

  template <typename T>
  void Run(std::function<T()> work, std::function<void(T)> done) {
    auto result = std::make_shared<T>();
    Start([work = std::move(work), result] { *result = work(); },
          [done = std::move(done), result] {
            if (done) done(std::move(*result));
          });
  }

  // True from a Run until its result was delivered or dropped.
  bool IsRunning() const { return running_ > 0; }
  // Drops the result of the job running now, if any; the job itself runs to its end.
  void Supersede();
  // Blocks until every job handed to the pool by any BackgroundTask has ended (tests, shutdown).
  static void WaitForAll();

 private:
  struct Shared;
  void Start(std::function<void()> work, std::function<void()> deliver);

  std::shared_ptr<Shared> shared_;
  int running_ = 0;
};

}  // namespace halvane
