#include "platform/frame_clock.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/routine.h"

namespace halvane {

FrameClock::FrameClock(IInput* input, QObject* parent) : QObject(parent), input_(input) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1000 / frameRate_);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const double dt = elapsed_.isValid() ? elapsed_.nsecsElapsed() * 1e-9 : 1.0 / frameRate_;
    elapsed_.restart();
    Tick(dt);
  });
}

FrameClock::~FrameClock() {
  for (RoutineOwner* owner : owners_) owner->ForgetClock(this);
}

void FrameClock::Start() {
  elapsed_.invalidate();
  timer_.start();
}

void FrameClock::Stop() { timer_.stop(); }

void FrameClock::SetFrameRate(int framesPerSecond) {
  frameRate_ = std::max(1, framesPerSecond);
  timer_.setInterval(1000 / frameRate_);
}

void FrameClock::Tick(double deltaTime) {
  ++frame_;
  deltaTime_ = deltaTime;
  time_ += deltaTime;
  if (input_) input_->LatchFrame();
  RunAll(updates_, deltaTime);
  // Owners may come and go while routines run: resume only those still registered.
  const std::vector<RoutineOwner*> owners = owners_;
  for (RoutineOwner* owner : owners)
    if (std::find(owners_.begin(), owners_.end(), owner) != owners_.end()) owner->ResumeDueRoutines();
  RunAll(renders_, deltaTime);
  emit redrawRequested();
}

void FrameClock::RunAll(std::vector<Entry>& entries, double dt) {
  // By id, so callbacks added or removed during the pass are handled safely.
  std::vector<int> ids;
  ids.reserve(entries.size());
  for (const Entry& e : entries) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries.end()) continue;
    Callback cb = it->callback;  // the callback may remove itself
    cb(dt);
  }
}

int FrameClock::AddUpdate(Callback callback) {
  updates_.push_back({nextId_, std::move(callback)});
  return nextId_++;
}

int FrameClock::AddRender(Callback callback) {
  renders_.push_back({nextId_, std::move(callback)});
  return nextId_++;
}

void FrameClock::Remove(int id) {
  auto drop = [id](const Entry& e) { return e.id == id; };
  std::erase_if(updates_, drop);
  std::erase_if(renders_, drop);
}

void FrameClock::Register(RoutineOwner* owner) {
  if (std::find(owners_.begin(), owners_.end(), owner) == owners_.end()) owners_.push_back(owner);
}

void FrameClock::Unregister(RoutineOwner* owner) { std::erase(owners_, owner); }

}  // namespace halvane
