/*
 * Copies the driven car's pose onto this object in each late update. The car is looked up every
 * time and never stored, so a swap needs no notice.
 */
#include "gadgets/FollowPlayerCar.h"

#include "platform/engine/game_object.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(FollowPlayerCar) { FollowPlayerCar::describe(t); }

void FollowPlayerCar::describe(TypeBuilder<FollowPlayerCar>&) {}

void FollowPlayerCar::lateUpdate() {
  // While there is no driven car, the last pose stays.
  if (const Car* car = VehicleSceneManager::playerCar()) {
    const Transform& at = car->transform();
    transform().setPositionAndRotation(at.position(), at.rotation());
  }
}

}  // namespace qz
