#include "platform/frame_clock.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <algorithm>

#include "platform/routine.h"

namespace halvane {

FrameClock::FrameClock(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1000 / frameRate_);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const double dt = elapsed_.isValid() ? elapsed_.nsecsElapsed() * 1e-9 : 1.0 / frameRate_;
    elapsed_.restart();
    Tick(dt);
    if (!NeedsFrames()) timer_.stop();
  });
  // Whatever changed a picture while the clock was stopped (a tap, a loaded photo), the studio
  // re-renders in one frame: checked each time the event loop goes round, after the events it
  // handled (about to sleep, or awake again when asked not to wait). At rest the loop sleeps and
  // nothing is checked.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &FrameClock::OnIdle);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &FrameClock::OnIdle);
  }
}

FrameClock::~FrameClock() {
  for (RoutineOwner* owner : owners_) owner->ForgetClock(this);
}

void FrameClock::Start() {
  started_ = true;
  if (NeedsFrames()) Wake();
}

void FrameClock::Stop() {
  started_ = false;
  timer_.stop();
}

void FrameClock::SetFrameRate(int framesPerSecond) {
  frameRate_ = std::max(1, framesPerSecond);
  timer_.setInterval(1000 / frameRate_);
}

void FrameClock::Wake() {
  if (!started_ || timer_.isActive()) return;
  // The first frame after a rest lasts one frame, not the whole rest.
  elapsed_.invalidate();
  timer_.start();
}

void FrameClock::OnIdle() {
  if (!started_ || timer_.isActive()) return;
  for (const WakeEntry& w : wakeChecks_) {
    if (w.check()) {
      RequestFrame();
      return;
    }
  }
}

void FrameClock::RequestFrame() {
  requested_ = true;
  Wake();
}

void FrameClock::Hold(const void* who) {
  if (std::find(holds_.begin(), holds_.end(), who) == holds_.end()) holds_.push_back(who);
  Wake();
}

void FrameClock::Release(const void* who) { std::erase(holds_, who); }

bool FrameClock::NeedsFrames() const {
  if (requested_ || !holds_.empty()) return true;
  return std::any_of(owners_.begin(), owners_.end(), [](const RoutineOwner* o) { return o->RunningRoutineCount() > 0; });
}

void FrameClock::Tick(double deltaTime) {
  ++frame_;
  deltaTime_ = deltaTime;
  time_ += deltaTime;
  requested_ = false;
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

int FrameClock::AddWakeCheck(Check check) {
  wakeChecks_.push_back({nextId_, std::move(check)});
  return nextId_++;
}

void FrameClock::Remove(int id) {
  auto drop = [id](const auto& e) { return e.id == id; };
  std::erase_if(updates_, drop);
  std::erase_if(renders_, drop);
  std::erase_if(wakeChecks_, drop);
}

void FrameClock::Register(RoutineOwner* owner) {
  if (std::find(owners_.begin(), owners_.end(), owner) == owners_.end()) owners_.push_back(owner);
  Wake();
}

void FrameClock::Unregister(RoutineOwner* owner) { std::erase(owners_, owner); }

}  // namespace halvane
