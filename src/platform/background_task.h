#pragma once

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace halvane {

// One kind of heavy job belonging to one owner (the intake's decode, a studio's bake). Run() starts
// it on the thread pool and posts its result back to the main thread; a newer Run() or a Cancel()
// supersedes the one before, whose result is dropped on arrival and never delivered, so a fast user
// never sees a stale picture. Destroying the task drops whatever is still on its way.
// Used from the main thread only; the work itself must not touch what the main thread changes.
class BackgroundTask {
 public:
  BackgroundTask() = default;
  ~BackgroundTask() { Cancel(); }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // work() runs on a worker thread; done(result) then runs on the main thread, unless superseded.
  // Should work() throw, failed() runs on the main thread instead (when given and not superseded).
  template <typename Work, typename Done>
  void Run(Work work, Done done, std::function<void()> failed = {}) {
    Start(
        [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
          auto result = std::make_shared<decltype(work())>(work());
          return [done = std::move(done), result]() mutable { done(std::move(*result)); };
        },
        std::move(failed));
  }
  // Drops the running job's result, if any.
  void Cancel();
  // True from Run() until its result lands, fails, or is superseded.
  bool Busy() const { return state_->busy; }

  // Waits for every job on the pool, then delivers the results posted back: for tests and probes.
  static void WaitForAll();

 private:
  struct State {
    std::atomic<std::uint64_t> generation{0};
    bool busy = false;  // main thread only
  };
  void Start(std::function<std::function<void()>()> job, std::function<void()> failed);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace halvane
