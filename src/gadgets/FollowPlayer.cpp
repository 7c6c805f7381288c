/*
 * Copies the pose of whoever counts as the player onto this object in each late update, without
 * smoothing. The choice is made afresh every time, so nothing has to announce a change between
 * walking and driving.
 */
#include "gadgets/FollowPlayer.h"

#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(FollowPlayer) { FollowPlayer::describe(t); }

void FollowPlayer::describe(TypeBuilder<FollowPlayer>& t) { t.field("onFoot", &FollowPlayer::onFoot).required(); }

void FollowPlayer::lateUpdate() {
  const Transform* at = nullptr;
  // A walker hidden through an inactive parent also counts as not out.
  if (const GameObject* walker = onFoot.get(); walker && walker->activeInHierarchy())
    at = &walker->transform();
  else if (const Car* car = VehicleSceneManager::playerCar())
    at = &car->transform();
  // With neither walker nor car, the object keeps its last pose.
  if (at) transform().setPositionAndRotation(at->position(), at->rotation());
}

}  // namespace qz
