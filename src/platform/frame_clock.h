#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvane {

class RoutineOwner;

// The frame clock: 30 frames a second by default, but only while something needs frames: a
// running routine (a transition, a timed wait), a held button (Hold), a change to show
// (RequestFrame, or a wake check that finds one when the event loop goes idle). Once nothing
// needs it, it stops: at rest the app costs nothing. Each frame, in order: per-frame updates run,
// routines resume, render callbacks run (studios re-render what changed), and redrawRequested
// asks the window for a new picture.
// In the app a QTimer drives it once Start has been called; tests call Tick(dt) by hand.
class FrameClock : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(double deltaTime)>;
  using Check = std::function<bool()>;

  explicit FrameClock(QObject* parent = nullptr);
  ~FrameClock() override;

  // Lets the timer tick frames whenever they are needed (Stop: never); nothing ticks before.
  void Start();
  void Stop();
  // True while the timer is ticking frames.
  bool IsRunning() const { return timer_.isActive(); }
  // Frames a second the timer aims at; values below 1 are taken as 1.
  void SetFrameRate(int framesPerSecond);
  int FrameRate() const { return frameRate_; }

  // One frame of deltaTime seconds.
  void Tick(double deltaTime);

  // At least one more frame, soon. Cheap; calls within a frame come to one frame.
  void RequestFrame();
  // Frames without a break while `who` holds (a pressed hold button); Release ends its hold.
  void Hold(const void* who);
  void Release(const void* who);
  // Whether the clock needs a next frame: a hold, a request, or a routine waiting.
  bool NeedsFrames() const;

  // Frames ticked so far; the frame being ticked during a tick.
  std::int64_t FrameCount() const { return frame_; }
  // Seconds of all ticked frames.
  double Time() const { return time_; }
  // Seconds of the last frame.
  double DeltaTime() const { return deltaTime_; }

  // Per-frame callbacks; the id removes them. Removing during a tick takes effect at once.
  int AddUpdate(Callback callback);
  int AddRender(Callback callback);
  // Asked when the event loop is about to sleep with the clock stopped: true asks for a frame
  // (a studio whose picture changed since its last render).
  int AddWakeCheck(Check check);
  void Remove(int id);

  // Routine owners register themselves while they have routines.
  void Register(RoutineOwner* owner);
  void Unregister(RoutineOwner* owner);

 signals:
  void redrawRequested();

 private:
  struct Entry {
    int id = 0;
    Callback callback;
  };
  struct WakeEntry {
    int id = 0;
    Check check;
  };
  static void RunAll(std::vector<Entry>& entries, double dt);
  void Wake();
  void OnIdle();

  QTimer timer_;
  QElapsedTimer elapsed_;
  bool started_ = false;
  bool requested_ = false;
  int frameRate_ = 30;
  std::int64_t frame_ = 0;
  double time_ = 0.0;
  double deltaTime_ = 0.0;
  int nextId_ = 1;
  std::vector<Entry> updates_;
  std::vector<Entry> renders_;
  std::vector<WakeEntry> wakeChecks_;
  std::vector<const void*> holds_;
  std::vector<RoutineOwner*> owners_;
};

}  // namespace halvane
