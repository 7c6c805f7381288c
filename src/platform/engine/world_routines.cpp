// Routines: coroutines owned by a component, resumed when their wait ends, in the order they
// were scheduled (they share the timer list with delayed calls).
#include "platform/engine/world.h"

#include "platform/engine/world_timer.h"
#include "platform/services/log.h"

namespace qz {

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  // release() hands the coroutine frame over to this function, so the refusal below has to destroy
  // it.
  Handle h = routine.release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.destroying_) {
    Log::warning("routine not started: '{}' is inactive", owner.gameObject().transform().path());
    h.destroy();
    return {};
  }
  const uint64_t id = ++nextTimerId_;
  // Runs the routine up to its first wait before returning, so the handle may already name a
  // finished routine.
  scheduleRoutine(id, &owner, h, 0);
  return RoutineHandle{id};
}

std::unique_ptr<World::Timer> World::newTimer() {
  // Spares come from compactLists, which keeps dead timers for reuse; each is reset to a fresh
  // Timer so no old state carries over.
  if (spareTimers_.empty()) return std::make_unique<Timer>();
  std::unique_ptr<Timer> t = std::move(spareTimers_.back());
  spareTimers_.pop_back();
  *t = Timer{};
  return t;
}

void World::scheduleRoutine(uint64_t id, Component* owner, Handle h, uint64_t parent) {
  std::unique_ptr<Timer> t = newTimer();
  t->id = id;
  t->owner = owner;
  t->isRoutine = true;
  t->handle = h;
  t->parent = parent;
  // The raw pointer survives growth of timers_, because the vector moves only the owning pointers
  // and not the Timer.
  Timer* raw = t.get();
  timers_.push_back(std::move(t));
  resumeRoutine(*raw);
}

bool World::routineWaitDone(const Timer& t) const {
  using K = RoutineWait::Kind;
  switch (t.kind) {
    case K::Seconds: return time_ >= t.due;
    case K::RealSeconds: return realtime_ >= t.due;
    // A routine suspended in frame 7 resumes in frame 8 at the earliest, even if runTimers meets
    // it again within frame 7.
    case K::NextFrame: return frameCount_ > t.frame;
    // Without a condition, Until never ends, while While ends in the next frame.
    case K::Until: return frameCount_ > t.frame && t.condition && t.condition();
    case K::While: return frameCount_ > t.frame && (!t.condition || !t.condition());
    default: return false;  // end of frame, fixed step and children resume elsewhere
  }
}

void World::resumeRoutine(Timer& t) {
  // While this is set, a stop request only sets stopRequested, because destroying a coroutine
  // frame that is still running is not allowed. The request is honoured just below.
  t.executing = true;
  t.handle.resume();
  t.executing = false;
  if (t.stopRequested || t.handle.done()) {
    finishTimer(t);
    return;
  }
  auto& promise = t.handle.promise();
  t.kind = promise.wait.kind;
  t.condition = std::move(promise.wait.condition);
  t.frame = frameCount_;
  switch (t.kind) {
    case RoutineWait::Kind::Seconds: t.due = time_ + promise.wait.seconds; break;
    case RoutineWait::Kind::RealSeconds: t.due = realtime_ + promise.wait.seconds; break;
    default: break;
  }
  // Move this entry to the end of the list: it is scheduled anew.
  for (auto& slot : timers_)
    if (slot.get() == &t) {
      // Leaves a null slot behind, which keeps the indices of running loops valid; list walks test
      // for null and compactLists removes it. The reference t stays valid. The loop must end here
      // because push_back may invalidate its iterators.
      timers_.push_back(std::move(slot));
      break;
    }
  if (t.kind == RoutineWait::Kind::Child) {
    Handle child = std::exchange(promise.pendingChild, {});
    const uint64_t childId = ++nextTimerId_;
    // Set before the child is scheduled: a child that finishes at once makes finishTimer look for
    // exactly this id.
    t.waitingChild = childId;
    scheduleRoutine(childId, t.owner, child, t.id);  // may finish at once and resume us
  }
}

// Ends a timer and, for a child routine, resumes the parent waiting for it. The entry stays in the
// list as dead until compactLists.
void World::finishTimer(Timer& t) {
  t.dead = true;
  if (!t.isRoutine) return;
  if (t.handle) {
    t.handle.destroy();
    t.handle = {};
  }
  t.condition = nullptr;
  if (t.parent == 0) return;
  for (auto& slot : timers_) {
    Timer* p = slot.get();
    if (p && !p->dead && p->id == t.parent && p->waitingChild == t.id) {
      p->waitingChild = 0;
      resumeRoutine(*p);
      // Resuming the parent may have grown timers_, so the iteration cannot go on.
      break;
    }
  }
}

void World::stopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& slot : timers_) {
    Timer* t = slot.get();
    if (!t || t->dead || !t->isRoutine || t->id != handle.id) continue;
    // Clearing the parent id keeps finishTimer from resuming the waiting routine as if the child
    // had completed.
    t->parent = 0;
    if (t->executing)
      t->stopRequested = true;
    else
      finishTimer(*t);
    return;
  }
}

void World::stopRoutines(Component& owner) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (!t || t->dead || !t->isRoutine || t->owner != &owner) continue;
    // Parent and child routines share an owner, so without this, stopping a child would resume a
    // parent that is about to be stopped too.
    t->parent = 0;
    if (t->executing)
      t->stopRequested = true;
    else
      finishTimer(*t);
  }
}

bool World::routineRunning(RoutineHandle handle) const {
  for (const auto& t : timers_)
    if (t && !t->dead && t->isRoutine && t->id == handle.id) return true;
  return false;
}

size_t World::scheduledCount() const {
  size_t n = 0;
  for (const auto& t : timers_) n += t && !t->dead;
  return n;
}

// Destroys the coroutine frames directly and not through finishTimer, so no parent routine is
// resumed during teardown.
void World::destroyTimers() {
  for (auto& t : timers_)
    if (t && t->isRoutine && t->handle) t->handle.destroy();
  timers_.clear();
}

}  // namespace qz
