#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvane {

class IInput;
class RoutineOwner;

// The frame clock: 30 frames a second by default. Each frame, in order: the input for the frame
// is latched, per-frame updates run, routines resume, render callbacks run (studios re-render
// what changed), and redrawRequested asks the window for a new picture.
// In the app a QTimer drives it; tests call Tick(dt) by hand.
class FrameClock : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(double deltaTime)>;

  explicit FrameClock(IInput* input = nullptr, QObject* parent = nullptr);
  ~FrameClock() override;

  void SetInput(IInput* input) { input_ = input; }

  // Runs the clock from a timer, measuring each frame's real duration.
  void Start();
  void Stop();
  bool IsRunning() const { return timer_.isActive(); }
  // Frames a second the timer aims at; values below 1 are taken as 1.
  void SetFrameRate(int framesPerSecond);
  int FrameRate() const { return frameRate_; }

  // One frame of deltaTime seconds.
  void Tick(double deltaTime);

  // Frames ticked so far; the frame being ticked during a tick.
  std::int64_t FrameCount() const { return frame_; }
  // Seconds of all ticked frames.
  double Time() const { return time_; }
  // Seconds of the last frame.
  double DeltaTime() const { return deltaTime_; }

  // Per-frame callbacks; the id removes them. Removing during a tick takes effect at once.
  int AddUpdate(Callback callback);
  int AddRender(Callback callback);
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
  static void RunAll(std::vector<Entry>& entries, double dt);

  IInput* input_ = nullptr;
  QTimer timer_;
  QElapsedTimer elapsed_;
  int frameRate_ = 30;
  std::int64_t frame_ = 0;
  double time_ = 0.0;
  double deltaTime_ = 0.0;
  int nextId_ = 1;
  std::vector<Entry> updates_;
  std::vector<Entry> renders_;
  std::vector<RoutineOwner*> owners_;
};

}  // namespace halvane
