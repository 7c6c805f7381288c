/*
 * Turns trigger contacts into the car references and enter buttons that GameplayManager works
 * with. Entering stores the touched object, by its tag, in staticCar or activatedCar, the two
 * references from which the manager's enter methods start. Leaving only hides the button.
 */
#include "level/switch/carDetector.h"

#include "core/set_active.h"
#include "level/switch/GameplayManager.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(carDetector) { carDetector::describe(t); }

void carDetector::describe(TypeBuilder<carDetector>& t) {
  t.field("minimap", &carDetector::minimap);
  t.field("minimapCamera", &carDetector::minimapCamera);
}

// Being tied to enabling, this points the map at the walking camera again whenever the detector
// comes back on; it needs both references set.
void carDetector::onEnable() {
  Minimap* map = minimap.get();
  if (map && minimapCamera) map->setMapCamera(minimapCamera.get());
}

void carDetector::onTriggerEnter(Collider& other) {
  GameplayManager* gm = GameplayManager::instance.get();
  if (!gm) return;
  GameObject& o = other.gameObject();
  if (o.compareTag("staticCar")) {
    setActive(gm->carBtn, true);
    gm->staticCar = &o;
  } else if (o.compareTag("Player")) {
    setActive(gm->ControllercarBtn, true);
    gm->activatedCar = &o;
  }
}

void carDetector::onTriggerExit(Collider& other) {
  GameplayManager* gm = GameplayManager::instance.get();
  if (!gm) return;
  const GameObject& o = other.gameObject();
  if (o.compareTag("staticCar"))
    setActive(gm->carBtn, false);
  else if (o.compareTag("Player"))
    setActive(gm->ControllercarBtn, false);
}

}  // namespace qz
