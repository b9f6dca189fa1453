/*
 * Runs coroutines in slices, one per due frame. StartRoutine resumes a routine up to its first
 * wait and keeps its handle in entries_; ResumeDueRoutines later lets Step resume the innermost
 * routine of each due chain, handing over to parents as children end. A wait only writes a frame
 * and a time into the promise, which Due compares with the clock. Stopping marks an entry, and
 * Prune destroys marked chains once resuming_ is back at zero, so a routine that stops itself is
 * not destroyed while it runs.
 */
#include "platform/routine.h"

#include "platform/frame_clock.h"
#include "platform/log.h"

namespace halvane {

namespace {

void DestroyChain(Routine::Handle h) {
  if (!h) return;
  // The child goes first, because its handle lives in the promise that h.destroy() frees.
  DestroyChain(h.promise().child);
  h.destroy();
}

QString Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    DestroyChain(handle_);
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() { DestroyChain(handle_); }

bool Routine::await_suspend(Handle parent) {
  // Ownership leaves the awaited Routine here: it passes to the parent's promise if the child
  // waits, or ends below.
  Handle child = Release();
  // Set before the first resume, since the child's own waits read the clock from its promise.
  child.promise().clock = parent.promise().clock;
  child.resume();
  if (!child.done()) {
    parent.promise().child = child;
    return true;
  }
  // Copied out first, as destroying the child frees the promise that holds it.
  std::exception_ptr error = child.promise().error;
  DestroyChain(child);
  // A child that failed at once fails its parent at the co_await.
  if (error) std::rethrow_exception(error);
  // False resumes the parent at once, so a child that never waits costs no frame.
  return false;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.resumeFrame = (p.clock ? p.clock->FrameCount() : 0) + 1;
  p.resumeTime = 0.0;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  // Both conditions must hold: from frame 7 at time 2.0, a wait of 0.5 ends no earlier than frame
  // 8 and time 2.5, and a wait of 0 still takes one frame.
  p.resumeFrame = (p.clock ? p.clock->FrameCount() : 0) + 1;
  p.resumeTime = (p.clock ? p.clock->Time() : 0.0) + seconds;
}

RoutineOwner::~RoutineOwner() {
  StopAllRoutines();
  if (registeredWith_) registeredWith_->Unregister(this);
}

FrameClock* RoutineOwner::Clock() const { return clock_; }

RoutineOwner::Id RoutineOwner::StartRoutine(Routine routine, const char* name) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  if (!active_) {
    qCWarning(lcPlatform) << "Routine" << name << "not started: its owner is hidden";
    // Release took the handle from `routine`, whose destructor would otherwise have freed it.
    DestroyChain(h);
    return 0;
  }
  FrameClock* clock = Clock();
  if (clock && registeredWith_ != clock) {
    if (registeredWith_) registeredWith_->Unregister(this);
    clock->Register(this);
    registeredWith_ = clock;
  }
  h.promise().clock = clock;
  const Id id = nextId_++;
  entries_.push_back({id, h, name, false});
  // An index, not a reference: the routine may start others and move the entries. Prune is held
  // off by resuming_, so the index stays right.
  const std::size_t index = entries_.size() - 1;

  ++resuming_;
  h.resume();
  --resuming_;
  Entry& e = entries_[index];
  bool ended = h.done();
  if (ended && h.promise().error)
    qCWarning(lcPlatform) << "Routine" << name << "failed:" << Describe(h.promise().error);
  if (ended) e.stopped = true;
  // A routine left waiting needs frames: the clock runs until it ends.
  else if (clock) clock->RequestFrame();
  else qCWarning(lcPlatform) << "Routine" << name << "waits, but its owner has no clock to go on with";
  if (resuming_ == 0) Prune();
  return ended ? 0 : id;
}

void RoutineOwner::StopRoutine(Id id) {
  for (Entry& e : entries_)
    if (e.id == id) e.stopped = true;
  if (resuming_ == 0) Prune();
}

void RoutineOwner::StopAllRoutines() {
  for (Entry& e : entries_) e.stopped = true;
  if (resuming_ == 0) Prune();
}

bool RoutineOwner::IsRoutineRunning(Id id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

int RoutineOwner::RunningRoutineCount() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
  return n;
}

void RoutineOwner::SetRoutinesActive(bool active) {
  // Cleared before stopping, so a destructor run by Prune cannot start a new routine.
  active_ = active;
  if (!active) StopAllRoutines();
}

bool RoutineOwner::Due(const Routine::promise_type& p, const FrameClock& clock) {
  // A little slack, so 30 frames of 1/30 s make a full second.
  return clock.FrameCount() >= p.resumeFrame && clock.Time() + 1e-9 >= p.resumeTime;
}

bool RoutineOwner::Step(Id id, Routine::Handle handle, const std::string& name) {
  FrameClock* clock = Clock();
  // Outermost first; only the last one's wait decides whether the chain is due.
  std::vector<Routine::Handle> chain{handle};
  while (chain.back().promise().child) chain.push_back(chain.back().promise().child);
  if (!clock || !Due(chain.back().promise(), *clock)) return false;

  chain.back().resume();
  // A child that ends hands over to its parent within the same frame.
  while (chain.back().done()) {
    Routine::Handle done = chain.back();
    // An error ends the whole chain; its parents are destroyed by Prune without being resumed.
    if (done.promise().error) {
      qCWarning(lcPlatform) << "Routine" << name.c_str() << "failed:" << Describe(done.promise().error);
      return true;
    }
    if (chain.size() == 1) return true;
    chain.pop_back();
    // The link is cleared before the frame is destroyed, or DestroyChain would later destroy it
    // again.
    chain.back().promise().child = {};
    done.destroy();
    // The child may have stopped this routine in its last slice; the parent must then not run on.
    if (!IsRoutineRunning(id)) return true;
    chain.back().resume();
  }
  return false;
}

void RoutineOwner::ResumeDueRoutines() {
  if (!active_) return;
  ++resuming_;
  // Routines started during this pass already ran their first part.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (entries_[i].stopped) continue;
    // Copies: the step may start routines, which moves the entries.
    const Id id = entries_[i].id;
    const std::string name = entries_[i].name;
    if (Step(id, entries_[i].handle, name)) entries_[i].stopped = true;
  }
  --resuming_;
  if (resuming_ == 0) Prune();
}

void RoutineOwner::Prune() {
  std::vector<Entry> kept;
  std::vector<Routine::Handle> dead;
  for (Entry& e : entries_) {
    if (e.stopped) dead.push_back(e.handle);
    else kept.push_back(std::move(e));
  }
  // The list is complete again before any frame is destroyed, so calls from those destructors find
  // no dead entries.
  entries_ = std::move(kept);
  // Destroying a routine's frame runs its locals' destructors, which may start or stop routines.
  for (Routine::Handle h : dead) DestroyChain(h);
}

void RoutineOwner::ForgetClock(const FrameClock* clock) {
  // With both pointers cleared, the owner's destructor will not call Unregister on a clock that is
  // gone.
  if (registeredWith_ == clock) registeredWith_ = nullptr;
  if (clock_ == clock) clock_ = nullptr;
}

}  // namespace halvane
