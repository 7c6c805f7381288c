/*
 * Runs a stored list of calls by name, looking up target, component and method afresh each time an
 * entry fires. A failed lookup of any of these skips that entry alone, so the later ones and the
 * code listeners still run.
 */
#include "platform/engine/callback_list.h"

#include "platform/engine/game_object.h"
#include "platform/services/log.h"

namespace qz {

Arg Arg::ofObject(GameObject* o) {
  Arg a;
  a.kind = ArgKind::Object;
  a.obj = o;
  return a;
}

void CallbackList::invoke(const Arg& dynamic) {
  // Entries may load scenes or destroy their own button; copy what we run.
  const std::vector<CallbackEntry> run = entries;
  for (const CallbackEntry& e : run) {
    GameObject* target = e.target.get();
    if (!target) {
      Log::warning("callback {}.{}: its target object is gone", e.component, e.method);
      continue;
    }
    if (e.component == "GameObject") {
      if (e.method == "SetActive") target->setActive(e.arg.kind == ArgKind::None ? dynamic.b : e.arg.b);
      continue;
    }
    Component* c = target->getComponent(e.component);
    if (!c) {
      Log::warning("callback {}.{}: '{}' has no {}", e.component, e.method, target->transform().path(), e.component);
      continue;
    }
    const MethodInfo* m = c->typeInfo().method(e.method);
    if (!m) {
      Log::warning("callback: {} has no method '{}'", e.component, e.method);
      continue;
    }
    // Only an entry without its own argument, on a method that wants one, takes the caller's
    // value. A method without a parameter therefore still runs when a toggle passes its state.
    const bool takesDynamic = e.arg.kind == ArgKind::None && m->param != ArgKind::None;
    if (takesDynamic && dynamic.kind != m->param) {
      Log::warning("callback {}.{}: needs a {} argument", e.component, e.method, toString(m->param));
      continue;
    }
    m->call(*c, takesDynamic ? dynamic : e.arg);
  }
  listeners_.raise();
}

}  // namespace qz
