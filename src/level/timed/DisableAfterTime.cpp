/*
 * Starts a wait on every enable and, once `time` seconds pass, deactivates the whole object rather
 * than just this component.
 */
#include "level/timed/DisableAfterTime.h"

#include "platform/engine/game_object.h"

namespace qz {

QZ_DESCRIBE(DisableAfterTime) { DisableAfterTime::describe(t); }

void DisableAfterTime::describe(TypeBuilder<DisableAfterTime>& t) { t.field("time", &DisableAfterTime::time); }

void DisableAfterTime::onEnable() { startRoutine(hideLater()); }

Routine DisableAfterTime::hideLater() {
  co_await WaitSeconds{time};
  gameObject().setActive(false);
}

}  // namespace qz
