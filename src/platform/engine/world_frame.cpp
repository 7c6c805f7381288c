// The frame loop (world.h lists its phases).
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/engine/world_timer.h"

namespace qz {

namespace {

// Calls `f` on every component of `list` that is active, enabled and started. Index loop: a
// callback may enable components, which grows the list. The loop runs once per component per
// frame; kept out of line on a cache line of its own, its speed does not depend on where the
// linker happens to place the code around it.
template <typename F>
[[gnu::noinline, gnu::aligned(64)]] void forEachReady(const std::vector<Component*>& list, F f) {
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->ticking()) f(*c);
  }
}

}  // namespace

void World::frame(float dt) {
  makeCurrent();
  advanceTime(dt);

  for (WorldSystem* s : systems_) s->beginFrame(*this);
  runFixedSteps();

  runStarts();
  forEachReady(updateList_, [](Component& c) { c.update(); });
  for (WorldSystem* s : systems_) s->afterUpdate(*this);

  runTimers();

  forEachReady(lateList_, [](Component& c) { c.lateUpdate(); });

  runGuiPass();
  for (WorldSystem* s : systems_) s->render(*this);

  resumeRoutinesWaitingFor(RoutineWait::Kind::EndOfFrame);
  processDestroys();
  applySceneLoad();
  compactLists();
  for (WorldSystem* s : systems_) s->endFrame(*this);
}

void World::advanceTime(float dt) {
  if (dt < 0.f) dt = 0.f;
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  deltaTime_ = std::min(dt, options_.maximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += dt;
  realtime_ += dt;
}

void World::runFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  const float step = options_.fixedDeltaTime;
  // A small tolerance keeps 0.02 s frames from losing a step to rounding.
  while (fixedAccumulator_ >= step - 1e-6f) {
    fixedAccumulator_ -= step;
    fixedTime_ += step;
    inFixedStep_ = true;
    forEachReady(fixedList_, [](Component& c) { c.fixedUpdate(); });
    for (WorldSystem* s : systems_) s->fixedStep(*this, step);
    resumeRoutinesWaitingFor(RoutineWait::Kind::FixedStep);
    inFixedStep_ = false;
  }
}

void World::runStarts() {
  // Components enabled during a start() get theirs in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroying_ || !c->activeAndEnabled_) continue;
    c->started_ = true;
    c->refreshTicking();
    c->start();
  }
  pendingStart_.clear();
}

void World::runGuiPass() {
  inGuiPass_ = true;
  forEachReady(guiList_, [](Component& c) { c.onGUI(); });
  inGuiPass_ = false;
}

void World::runTimers() {
  // Only what was scheduled before this step started; rescheduled entries move to the end.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Timer* t = timers_[i].get();
    if (!t || t->dead) continue;
    if (t->isRoutine) {
      if (routineWaitDone(*t)) resumeRoutine(*t);
      continue;
    }
    if (time_ < t->due) continue;
    fireDelayedCall(i);
  }
}

void World::resumeRoutinesWaitingFor(RoutineWait::Kind kind) {
  // Only those waiting before this pass began; resumed ones move to the end of the list.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Timer* t = timers_[i].get();
    if (t && !t->dead && t->isRoutine && t->kind == kind) resumeRoutine(*t);
  }
}


void World::compactLists() {
  for (auto& t : timers_) {
    if (!t || !t->dead || spareTimers_.size() >= kSpareTimers) continue;
    if (spareTimers_.capacity() == 0) spareTimers_.reserve(kSpareTimers);
    spareTimers_.push_back(std::move(t));
  }
  std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return !t || t->dead; });
  if (!listsDirty_) return;
  auto gone = [](Component* c) { return c == nullptr || c->destroying_; };
  for (auto* list : {&updateList_, &fixedList_, &lateList_, &guiList_, &ikList_, &pendingStart_})
    std::erase_if(*list, gone);
  listsDirty_ = false;
}

}  // namespace qz
