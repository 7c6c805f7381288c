/*
 * Runs a fixed-delay routine from each enable, ending by deactivating the whole object.
 */
#include "level/timed/enableFalse.h"

#include "platform/engine/game_object.h"

namespace qz {

QZ_DESCRIBE(enableFalse) {}

void enableFalse::onEnable() { startRoutine(hideLater()); }

Routine enableFalse::hideLater() {
  co_await WaitSeconds{kDelay};
  gameObject().setActive(false);
}

}  // namespace qz
