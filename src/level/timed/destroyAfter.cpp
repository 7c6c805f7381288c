/*
 * Adds up frame time and asks the world to remove the object at the limit.
 */
#include "level/timed/destroyAfter.h"

#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(destroyAfter) { destroyAfter::describe(t); }

void destroyAfter::describe(TypeBuilder<destroyAfter>& t) {
  t.field("destroyTime", &destroyAfter::destroyTime);
  t.field("timer", &destroyAfter::timer);
}

void destroyAfter::update() {
  timer += world().deltaTime();
  // The request check keeps later updates from asking again.
  if (timer >= destroyTime && !gameObject().destroyRequested()) world().destroy(&gameObject());
}

}  // namespace qz
