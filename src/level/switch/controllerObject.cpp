/*
 * Replaces a parked car with a drivable copy of carTemplate and tells the rest of the scene about
 * it. GameplayManager calls activateController() when the player enters the car, and afterwards
 * reads the copy back from activatedCar. The copy is also handed to the phone missions, the drift
 * scorer, the chase camera and the gadgets, so that none of them keeps working on an earlier car.
 */
#include "level/switch/controllerObject.h"

#include "core/set_active.h"
#include "level/controller/DriftScorerReceiver.h"
#include "level/missions/phoneCallManager.h"
#include "level/switch/GameplayManager.h"
#include "level/switch/PlayerCarFollower.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

QZ_DESCRIBE(controllerObject) { controllerObject::describe(t); }

void controllerObject::describe(TypeBuilder<controllerObject>& t) {
  t.field("mainObject", &controllerObject::mainObject);
  t.field("carTemplate", &controllerObject::carTemplate);
  t.field("playerController", &controllerObject::playerController);
  t.field("vks_Camera", &controllerObject::vks_Camera);
  t.field("playerObject", &controllerObject::playerObject);
  t.field("jumpPlatformManagerPlayer", &controllerObject::jumpPlatformManagerPlayer);
  t.field("SprinJump", &controllerObject::SprinJump);
  t.method("activateController", &controllerObject::activateController);
}

void controllerObject::activateController() {
  GameplayManager* gm = GameplayManager::instance.get();
  // Tested before anything is changed, so without a template the parked car stays in view and the
  // other systems keep the car they had.
  if (!carTemplate) {
    Log::error("controllerObject on '{}': no carTemplate to drive", gameObject().name());
    return;
  }
  // The copy takes the parked car's place; the detector names that car, else it is this one.
  const GameObject* at = gm && gm->staticCar ? gm->staticCar.get() : &gameObject();
  GameObject* copy = world().instantiate(*carTemplate, at->transform().position(), at->transform().rotation());
  playerController = copy;
  if (!copy) return;

  // moveCarToStart() places whatever playerCar holds, so an accepted call would otherwise move the
  // previous car.
  if (phoneCallManager* calls = phoneCallManager::instance.get()) calls->playerCar = copy;
  handDriftScorer(playerObject.get(), *copy);
  if (gm) gm->activatedCar = copy;

  Car* car = copy->getComponentInChildren<Car>();
  if (ChaseCamera* cam = vks_Camera.get()) cam->setTarget(car);
  // A gadget that is absent or does not implement PlayerCarFollower casts to null and is skipped.
  for (const Ref<Component>& gadget : {jumpPlatformManagerPlayer, SprinJump})
    if (auto* follower = dynamic_cast<PlayerCarFollower*>(gadget.get())) follower->followPlayerCar(*copy);
  if (ChaseCamera* cam = vks_Camera.get()) cam->gameObject().setActive(true);
  // Hidden last, once the copy exists: the early returns above leave it showing.
  setActive(mainObject, false);
}

}  // namespace qz
