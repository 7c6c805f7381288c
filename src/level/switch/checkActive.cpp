/*
 * Counts down while countStart is set and destroys its own object at zero; GameplayManager sets
 * both fields as the player leaves or returns.
 */
#include "level/switch/checkActive.h"

#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(checkActive) { checkActive::describe(t); }

void checkActive::describe(TypeBuilder<checkActive>& t) {
  t.field("countStart", &checkActive::countStart);
  t.field("count", &checkActive::count);
}

void checkActive::update() {
  if (!countStart) return;
  count -= world().deltaTime();
  // The count stays at or below zero until the object is gone, so the second test prevents a
  // repeated request.
  if (count <= 0.f && !gameObject().destroyRequested()) world().destroy(&gameObject());
}

}  // namespace qz
