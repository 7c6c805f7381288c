#include "level/timed/autoDisable.h"

#include "platform/engine/game_object.h"

namespace qz {

QZ_DESCRIBE(autoDisable) {}

// Each showing starts its own wait; hiding the object early ends the routine, so the next
// showing waits the full delay again.
void autoDisable::onEnable() { startRoutine(hideLater()); }

Routine autoDisable::hideLater() {
  co_await WaitSeconds{kDelay};
  gameObject().setActive(false);
}

}  // namespace qz
