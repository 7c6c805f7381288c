#include "platform/engine/callback_list.h"

#include "platform/engine/game_object.h"
#include "platform/services/log.h"

namespace qz {

void CallbackList::invoke() {
  // Entries may load scenes or destroy their own button; copy what we run.
  const std::vector<CallbackEntry> run = entries;
  for (const CallbackEntry& e : run) {
    GameObject* target = e.target.get();
    if (!target) {
      Log::warning("callback {}.{}: its target object is gone", e.component, e.method);
      continue;
    }
    if (e.component == "GameObject") {
      if (e.method == "SetActive") target->setActive(e.arg.b);
      continue;
    }
    Component* c = target->getComponent(e.component);
    if (!c) {
      Log::warning("callback {}.{}: '{}' has no {}", e.component, e.method, target->transform().path(), e.component);
      continue;
    }
    c->callMethod(e.method, e.arg);
  }
  listeners_.raise();
}

}  // namespace qz
