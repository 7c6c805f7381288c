// Delayed calls by method name: fired in scaled time, optionally repeating, and not ended by
// deactivation (a component may schedule its own reactivation).
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/engine/world_timer.h"
#include "platform/services/log.h"

namespace qz {

void World::invoke(Component& owner, std::string_view method, float delay, float repeatRate) {
  if (owner.destroying_) return;
  const MethodInfo* m = owner.typeInfo().method(method);
  if (!m || m->param != ArgKind::None) {
    Log::error("delayed call: {} on '{}' has no method '{}' without arguments", owner.typeName(),
               owner.gameObject().transform().path(), method);
    return;
  }
  std::unique_ptr<Timer> t = newTimer();
  t->id = ++nextTimerId_;
  t->owner = &owner;
  t->method = std::string(method);
  t->target = m;
  t->due = time_ + std::max(0.f, delay);
  t->repeat = repeatRate;
  timers_.push_back(std::move(t));
}

void World::fireDelayedCall(size_t index) {
  Timer* t = timers_[index].get();
  Component* owner = t->owner;
  const MethodInfo* m = t->target;
  if (t->repeat > 0.f) {
    t->due += t->repeat;
    // Move to the end: it now fires after everything scheduled before it.
    timers_.push_back(std::move(timers_[index]));
  } else {
    t->dead = true;
  }
  m->call(*owner, Arg{});
}

void World::cancelInvoke(Component& owner, std::string_view method) {
  for (auto& t : timers_)
    if (t && !t->dead && !t->isRoutine && t->owner == &owner && (method.empty() || t->method == method))
      t->dead = true;
}

bool World::isInvoking(const Component& owner, std::string_view method) const {
  for (const auto& t : timers_)
    if (t && !t->dead && !t->isRoutine && t->owner == &owner && (method.empty() || t->method == method))
      return true;
  return false;
}

}  // namespace qz
