/*
 * Checks how routines advance with a FrameClock: starting one runs its body to the first wait, and
 * each tick then resumes it between the updates and the renders. Time moves by hand through Tick
 * until the last test, which starts the clock and lets the Qt event loop drive it. Trace stamps
 * every step with the frame count, so a list such as a0, b1, c2 states both order and frame. Guard
 * counts destroyed coroutine frames and so shows when a stopped routine is really freed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <stdexcept>

#include "platform/fakes/log_capture.h"
#include "platform/frame_clock.h"
#include "platform/routine.h"

using namespace halvane;

namespace {

constexpr double kFrame = 1.0 / 30.0;

// Each step appends "<label><frame>" so a test reads which frame each step ran in.
struct Trace {
  // Not owned. Mark reads it, so the clock must be alive whenever a traced routine runs.
  FrameClock* clock;
  std::vector<std::string> steps;
  void Mark(const std::string& label) { steps.push_back(label + std::to_string(clock->FrameCount())); }
};

// The coroutine keeps the reference and not a copy, so the Trace must outlive the last resume of
// the routine.
Routine Steps(Trace& t) {
  t.Mark("a");
  co_await NextFrame{};
  t.Mark("b");
  co_await NextFrame{};
  t.Mark("c");
}

Routine Waits(Trace& t, double seconds) {
  t.Mark("start");
  co_await WaitSeconds{seconds};
  t.Mark("end");
}

Routine Child(Trace& t) {
  t.Mark("child");
  co_await NextFrame{};
  t.Mark("child-end");
}

Routine Parent(Trace& t) {
  t.Mark("parent");
  // The child runs to its first wait within this same call, and the parent goes on in the tick in
  // which the child ends.
  co_await Child(t);
  t.Mark("parent-end");
  co_await NextFrame{};
  t.Mark("parent-last");
}

Routine Throws(Trace& t) {
  t.Mark("x");
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// The loop never ends by itself, so the count can rise only when the frame is destroyed from
// outside. The guard is built when the body first runs, so a routine that never began adds
// nothing.
Routine Forever(int* destroyed) {
  Guard g{destroyed};
  for (;;) co_await NextFrame{};
}

}  // namespace

class RoutineTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the owner and the trace both hold its address.
  FrameClock clock;
  RoutineOwner owner{&clock};
  Trace trace{&clock, {}};
  using Steps_ = std::vector<std::string>;
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenOneStepAFrame) {
  const auto id = owner.StartRoutine(Steps(trace));
  EXPECT_EQ(trace.steps, (Steps_{"a0"}));
  EXPECT_TRUE(owner.IsRoutineRunning(id));
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"a0", "b1"}));
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"a0", "b1", "c2"}));
  EXPECT_FALSE(owner.IsRoutineRunning(id));
  // The body ended in frame 2; one more tick shows that a finished routine is not resumed.
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps.size(), 3u);
}

TEST_F(RoutineTest, StartedDuringAFrameWaitsForTheNextOne) {
  // Started from an update of frame 1, its NextFrame ends in frame 2, not later in frame 1.
  clock.AddUpdate([&](double) {
    // Without the check for frame 1 the second tick would start another routine and add a2 to the
    // list.
    if (clock.FrameCount() == 1) owner.StartRoutine(Steps(trace));
  });
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"a1"}));
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"a1", "b2"}));
}

TEST_F(RoutineTest, WaitSecondsCountsFrameTime) {
  owner.StartRoutine(Waits(trace, 1.0));
  // 29 frames make 29/30 s, about 0.967 s, still short of the second asked for.
  for (int i = 0; i < 29; ++i) clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"start0"}));
  clock.Tick(kFrame);  // 30 frames of 1/30 s: a second has passed
  EXPECT_EQ(trace.steps, (Steps_{"start0", "end30"}));

  Trace zero{&clock, {}};
  owner.StartRoutine(Waits(zero, 0.0));
  clock.Tick(kFrame);  // a zero wait still lasts until the next frame
  EXPECT_EQ(zero.steps, (Steps_{"start30", "end31"}));
}

TEST_F(RoutineTest, AwaitedChildRunsInPlaceAndHandsBackInTheSameFrame) {
  owner.StartRoutine(Parent(trace));
  EXPECT_EQ(trace.steps, (Steps_{"parent0", "child0"}));
  clock.Tick(kFrame);
  // The end of the child and the next step of the parent share frame 1; only the parent's own
  // NextFrame costs another frame.
  EXPECT_EQ(trace.steps, (Steps_{"parent0", "child0", "child-end1", "parent-end1"}));
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps.back(), "parent-last2");
}

TEST_F(RoutineTest, StopAndHideAndDestroyEndRoutinesAndFreeTheirFrames) {
  int destroyed = 0;
  const auto a = owner.StartRoutine(Forever(&destroyed));
  owner.StartRoutine(Forever(&destroyed));
  EXPECT_EQ(owner.RunningRoutineCount(), 2);
  owner.StopRoutine(a);
  // Freed by the stop itself, with no tick in between.
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(owner.IsRoutineRunning(a));
  // Hiding ends the remaining routine and does not pause it, so the count goes from 1 to 2 at
  // once.
  owner.SetRoutinesActive(false);
  EXPECT_EQ(destroyed, 2);

  {
    LogCapture log;
    EXPECT_EQ(owner.StartRoutine(Forever(&destroyed)), 0u);  // hidden: nothing starts
    EXPECT_EQ(destroyed, 2);  // its body never began
    EXPECT_TRUE(log.Contains("hidden"));
  }
  owner.SetRoutinesActive(true);
  {
    // The block ends while the routine is still waiting, so the owner's destructor has to free it:
    // 2 becomes 3.
    RoutineOwner shortLived(&clock);
    shortLived.StartRoutine(Forever(&destroyed));
    clock.Tick(kFrame);
  }
  EXPECT_EQ(destroyed, 3);
  clock.Tick(kFrame);  // the clock no longer knows the dead owner
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndOthersFromInside) {
  RoutineOwner::Id self = 0;
  int destroyed = 0;
  const auto other = owner.StartRoutine(Forever(&destroyed));
  // The captures live in the lambda object and not in the coroutine's frame, so the lambda needs a
  // name that outlives the routine; a temporary would leave the body with dangling captures.
  auto stopper = [&]() -> Routine {
    // This wait has to come first: everything before it runs inside StartRoutine, when self is
    // still 0.
    co_await NextFrame{};
    owner.StopRoutine(other);
    owner.StopRoutine(self);
    trace.Mark("after-stop");  // runs on until the next wait
    co_await NextFrame{};
    trace.Mark("never");
  };
  self = owner.StartRoutine(stopper());
  clock.Tick(kFrame);
  clock.Tick(kFrame);
  EXPECT_EQ(trace.steps, (Steps_{"after-stop1"}));
  // Counts the other routine only, as the stopper holds no Guard.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(owner.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AFailingRoutineEndsWithAnErrorLine) {
  LogCapture log;
  const auto id = owner.StartRoutine(Throws(trace), "Throws");
  // The exception is thrown while the tick resumes the body. It must not leave Tick, but end the
  // routine with one error that carries the routine's name and the exception's text.
  clock.Tick(kFrame);
  EXPECT_FALSE(owner.IsRoutineRunning(id));
  ASSERT_EQ(log.Errors().size(), 1);
  EXPECT_TRUE(log.Errors()[0].contains("Throws")) << log.Errors()[0].toStdString();
  EXPECT_TRUE(log.Errors()[0].contains("boom"));
}

TEST(FrameClock, RunsUpdatesRoutinesRendersThenAsksForARedrawInThatOrder) {
  FrameClock clock;
  RoutineOwner owner(&clock);
  std::vector<std::string> order;
  // Registered before the update on purpose of the check: the expected order then cannot come from
  // the order of registration.
  clock.AddRender([&](double) { order.push_back("render"); });
  const int update = clock.AddUpdate([&](double dt) {
    order.push_back("update");
    EXPECT_DOUBLE_EQ(dt, 0.5);
  });
  QObject::connect(&clock, &FrameClock::redrawRequested, [&] { order.push_back("redraw"); });
  auto r = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      order.push_back("routine");
    }
  };
  owner.StartRoutine(r());
  clock.Tick(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "routine", "render", "redraw"}));
  EXPECT_EQ(clock.FrameCount(), 1);
  EXPECT_DOUBLE_EQ(clock.Time(), 0.5);
  clock.Remove(update);
  order.clear();
  clock.Tick(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"routine", "render", "redraw"}));
}

TEST(FrameClock, OwnerOutlivingItsClockIsSafe) {
  int destroyed = 0;
  std::unique_ptr<RoutineOwner> owner;
  {
    FrameClock clock;
    owner = std::make_unique<RoutineOwner>(&clock);
    owner->StartRoutine(Forever(&destroyed));
  }
  // The clock is already gone here, so the owner must free its waiting routine without reaching
  // for the clock.
  owner.reset();
  EXPECT_EQ(destroyed, 1);
}

namespace {
// Runs the event loop until `done` or two seconds have passed.
template <class F>
bool RunUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // Asked once more, so a condition met in the last pass still counts and a timeout returns false
  // instead of hanging the test.
  return done();
}
}  // namespace

TEST(FrameClock, TicksOnlyWhileARoutineAHoldARequestOrAChangeNeedsFrames) {
  FrameClock clock;
  clock.Start();
  QTest::qWait(100);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.FrameCount(), 0);

  // A routine: frames until it ends, then none.
  RoutineOwner owner(&clock);
  Trace trace{&clock, {}};
  owner.StartRoutine(Steps(trace));
  EXPECT_TRUE(clock.IsRunning());
  ASSERT_TRUE(RunUntil([&] { return owner.RunningRoutineCount() == 0 && !clock.IsRunning(); }));
  EXPECT_EQ(trace.steps.size(), 3u);
  std::int64_t rested = clock.FrameCount();
  QTest::qWait(150);
  EXPECT_EQ(clock.FrameCount(), rested);

  // A hold: frames without a break until released.
  int holder = 0;
  clock.Hold(&holder);
  ASSERT_TRUE(RunUntil([&] { return clock.FrameCount() >= rested + 3; }));
  clock.Release(&holder);
  ASSERT_TRUE(RunUntil([&] { return !clock.IsRunning(); }));
  // Read only once the clock is at rest, since frames may still pass between the release and the
  // stop.
  rested = clock.FrameCount();

  // A request: one frame, the first one lasting a frame and not the rest before it.
  clock.RequestFrame();
  ASSERT_TRUE(RunUntil([&] { return !clock.IsRunning(); }));
  EXPECT_EQ(clock.FrameCount(), rested + 1);
  EXPECT_NEAR(clock.DeltaTime(), 1.0 / 30, 1e-9);

  // A change found when the event loop goes idle (a studio's picture): frames until it is drawn.
  bool changed = false;
  clock.AddWakeCheck([&] { return changed; });
  // Drawing clears the flag. If it stayed set, the wake check would go on asking for frames and
  // the clock would not come to rest.
  clock.AddRender([&](double) { changed = false; });
  rested = clock.FrameCount();
  QTimer::singleShot(10, [&] { changed = true; });
  // Both halves are needed: the clock is at rest already, so the second alone would hold before
  // the timer has set the flag.
  ASSERT_TRUE(RunUntil([&] { return clock.FrameCount() > rested && !clock.IsRunning(); }));
  EXPECT_EQ(clock.FrameCount(), rested + 1);

  // Stopped, nothing ticks.
  clock.Stop();
  clock.RequestFrame();
  QTest::qWait(100);
  EXPECT_EQ(clock.FrameCount(), rested + 1);
}
