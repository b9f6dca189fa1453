#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace halvane {

class FrameClock;

// A routine: a C++20 coroutine that spreads work over frames.
//   Routine Blink(Item* item) { item->Hide(); co_await NextFrame{}; item->Show(); }
// Started through a RoutineOwner, which runs it at once up to its first wait.
// A routine may wait on another routine (co_await Child()): the child runs in its place
// and the parent goes on, in the same frame, when the child ends.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    FrameClock* clock = nullptr;
    std::int64_t resumeFrame = 0;  // resume in this frame or later...
    double resumeTime = 0.0;       // ...once the clock has reached this time
    Handle child;                  // a routine this one waits on, owned here
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Waiting on a routine from another one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until `seconds` of frame time have passed, and at least until the next frame.
struct WaitSeconds {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// What a routine runs under: starts, stops and resumes its routines. Every routine stops when the
// owner is hidden (SetRoutinesActive(false)) or destroyed.
class RoutineOwner {
 public:
  using Id = std::uint64_t;

  // With a null clock a routine runs only up to its first wait.
  explicit RoutineOwner(FrameClock* clock = nullptr) : clock_(clock) {}
  virtual ~RoutineOwner();
  RoutineOwner(const RoutineOwner&) = delete;
  RoutineOwner& operator=(const RoutineOwner&) = delete;

  // Runs the routine up to its first wait; returns its id, or 0 when it ended there or the owner
  // is hidden (then nothing runs and the error log says so).
  Id StartRoutine(Routine routine, const char* name = "routine");
  // Stopping the running routine itself takes effect when it next waits.
  void StopRoutine(Id id);
  void StopAllRoutines();
  bool IsRoutineRunning(Id id) const;
  int RunningRoutineCount() const;

  // Hiding stops every routine; a hidden owner starts none.
  void SetRoutinesActive(bool active);

  // The clock's part: resumes each routine whose wait is over; ForgetClock when the clock goes.
  void ResumeDueRoutines();
  void ForgetClock(const FrameClock* clock);

 private:
  struct Entry {
    Id id = 0;
    Routine::Handle handle;
    std::string name;
    bool stopped = false;
  };
  FrameClock* Clock() const;
  // Runs the innermost routine of the chain once; true when the whole chain has ended.
  bool Step(Id id, Routine::Handle handle, const std::string& name);
  static bool Due(const Routine::promise_type& p, const FrameClock& clock);
  void Prune();

  FrameClock* clock_ = nullptr;
  FrameClock* registeredWith_ = nullptr;
  bool active_ = true;
  int resuming_ = 0;  // depth of ResumeDueRoutines / StartRoutine on the stack
  Id nextId_ = 1;
  std::vector<Entry> entries_;
};

}  // namespace halvane
