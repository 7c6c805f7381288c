/*
 * Each frame measures the offset to the player's object and either turns towards it or holds still
 * and raises the distance flag. Until a player is set, update only looks for an enabled player
 * car.
 */
#include "presentation/playerLook.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(playerLook) { playerLook::describe(t); }

void playerLook::describe(TypeBuilder<playerLook>& t) {
  t.field("playerObject", &playerLook::playerObject);
  t.field("stoppingDistance", &playerLook::stoppingDistance);
  t.field("distance", &playerLook::distance);
}

void playerLook::update() {
  if (!playerObject) {
    if (Car* car = VehicleSceneManager::playerCar(); car && car->isActiveAndEnabled()) playerObject = &car->gameObject();
    return;
  }
  const Vector3 d = playerObject->transform().position() - transform().position();
  if (d.magnitude() > stoppingDistance) {
    // Taking x before z measures yaw from +z: d = (1, 0, 0) gives 90 degrees.
    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    transform().setRotation(Quaternion::euler(0.f, yaw, 0.f));
    distance = false;
  } else {
    distance = true;
  }
}

}  // namespace qz
