/*
 * Switches the chase camera to its stunt view and back, finding it through the gameplay manager at
 * each use; if the manager or camera is missing, nothing happens.
 */
#include "presentation/StuntCamera.h"

#include "level/switch/GameplayManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

namespace {
ChaseCamera* chaseCamera() {
  GameplayManager* gm = GameplayManager::instance.get();
  GameObject* cam = gm ? gm->vks_Camera.get() : nullptr;
  return cam ? cam->getComponent<ChaseCamera>() : nullptr;
}
}  // namespace

QZ_DESCRIBE(StuntCamera) { StuntCamera::describe(t); }

void StuntCamera::describe(TypeBuilder<StuntCamera>& t) { t.method("ResetCam", &StuntCamera::ResetCam); }

void StuntCamera::onTriggerEnter(Collider& other) {
  // Only the collider's own object is tested for the tag, not its parents.
  if (!other.gameObject().compareTag("Player")) return;
  ChaseCamera* cam = chaseCamera();
  if (!cam) return;
  cam->stuntView();
  invoke("ResetCam", 5.f);
}

// Looks the camera up again, since it may have gone during the delay.
void StuntCamera::ResetCam() {
  if (ChaseCamera* cam = chaseCamera()) cam->setMode(CameraMode::TPS);
}

}  // namespace qz
