/*
 * Passes a tagged contact on to the level controller, which ignores it once the level is won;
 * without a controller nothing happens.
 */
#include "level/controller/LevelFail.h"

#include "level/controller/QZ_GameController.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(LevelFail) {}

void LevelFail::onTriggerEnter(Collider& other) {
  QZ_GameController* controller = QZ_GameController::instance.get();
  if (!controller) return;
  const GameObject& o = other.gameObject();
  if (o.compareTag("Animal")) controller->levelfail();
  if (o.compareTag("Player")) controller->levelfail();
}

}  // namespace qz
