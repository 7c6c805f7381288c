/*
 * Describes the sky's fields and looks up the Sky of the current world.
 */
#include "platform/render_data/sky.h"

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Sky) {
  t.field("zenith", &Sky::zenith);
  t.field("horizon", &Sky::horizon);
  t.field("ground", &Sky::ground);
  t.field("sunSize", &Sky::sunSize);
  t.field("fogStart", &Sky::fogStart);
  t.field("fogEnd", &Sky::fogEnd);
  t.field("night", &Sky::night);
}

// Searches on each call and keeps nothing, so a change of world needs no reset.
Sky* Sky::current() {
  World* w = World::current();
  return w ? w->findObjectOfType<Sky>() : nullptr;
}

}  // namespace qz
