#include "presentation/RainCameraTrigger.h"

#include "core/set_active.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(RainCameraTrigger) { RainCameraTrigger::describe(t); }

void RainCameraTrigger::describe(TypeBuilder<RainCameraTrigger>& t) { t.field("objects", &RainCameraTrigger::objects); }

void RainCameraTrigger::onTriggerEnter(Collider& other) { setObjects(other, false); }
void RainCameraTrigger::onTriggerExit(Collider& other) { setObjects(other, true); }

// A car's body and wheels are children of the car, and the scene keeps its cars under a group
// object: the body counts when it or any object above it is tagged "Player".
void RainCameraTrigger::setObjects(Collider& other, bool on) {
  bool player = false;
  for (Transform* t = &other.transform(); t && !player; t = t->parent()) player = t->gameObject().compareTag("Player");
  if (!player) return;
  for (const Ref<GameObject>& o : objects) setActive(o, on);
}

}  // namespace qz
