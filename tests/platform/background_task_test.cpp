#include "platform/background_task.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <stdexcept>

#include "platform/fakes/log_capture.h"

using namespace halvane;

// The result lands on the main thread, after the call; a newer run or a cancel drops the one
// before; a throw ends in failed(); a destroyed task drops what is on its way.
TEST(BackgroundTaskTest, ResultsLandOnTheMainThreadAndOnlyTheNewest) {
  BackgroundTask task;
  QThread* worker = nullptr;
  QThread* lander = nullptr;
  int landed = -1;
  task.Run(
      [&worker] {
        worker = QThread::currentThread();
        return 7;
      },
      [&](int v) {
        lander = QThread::currentThread();
        landed = v;
      });
  EXPECT_TRUE(task.Busy());
  EXPECT_EQ(landed, -1);
  BackgroundTask::WaitForAll();
  EXPECT_FALSE(task.Busy());
  EXPECT_EQ(landed, 7);
  EXPECT_NE(worker, QThread::currentThread());
  EXPECT_EQ(lander, QThread::currentThread());

  // Three runs in a row, the first two slow: only the third lands.
  std::vector<int> got;
  for (int i = 1; i <= 3; ++i)
    task.Run(
        [i] {
          if (i < 3) QThread::msleep(30);
          return i;
        },
        [&got](int v) { got.push_back(v); });
  BackgroundTask::WaitForAll();
  EXPECT_EQ(got, std::vector<int>{3});

  // Cancelled: nothing lands, and the task is idle at once.
  task.Run([] { return 1; }, [&got](int v) { got.push_back(v); });
  task.Cancel();
  EXPECT_FALSE(task.Busy());
  BackgroundTask::WaitForAll();
  EXPECT_EQ(got, std::vector<int>{3});

  // A throw: failed() on the main thread, a log line, the task idle.
  LogCapture log;
  bool failed = false;
  task.Run([]() -> int { throw std::runtime_error("no memory"); }, [&got](int v) { got.push_back(v); },
           [&failed] { failed = true; });
  BackgroundTask::WaitForAll();
  EXPECT_TRUE(failed);
  EXPECT_FALSE(task.Busy());
  EXPECT_TRUE(log.Contains("no memory"));
  EXPECT_EQ(got, std::vector<int>{3});

  // The owner went: its result is dropped, not delivered to a dead object.
  std::atomic<bool> ran{false};
  {
    BackgroundTask gone;
    gone.Run(
        [&ran] {
          QThread::msleep(20);
          ran = true;
          return 0;
        },
        [&got](int v) { got.push_back(v); });
  }
  BackgroundTask::WaitForAll();
  EXPECT_EQ(got, std::vector<int>{3});
}
