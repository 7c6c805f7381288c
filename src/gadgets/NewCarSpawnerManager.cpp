/*
 * Brings a waiting car to the player after a rewarded video. A button calls SpawnCarObject(),
 * whose reward callback runs TrySpawnCar(); that finds ground ahead, checks for obstacles and only
 * then lets ActivateCar() move the car and hand over the camera and the current-car references.
 * Each failed check ends in a warning instead. Both kinds of message go through showMessage(),
 * which fades a panel in and schedules its fade-out by method name.
 */
#include "gadgets/NewCarSpawnerManager.h"

#include "ads/AdMediation_Handler.h"
#include "core/set_active.h"
#include "gadgets/gadget_support.h"
#include "level/missions/phoneCallManager.h"
#include "level/switch/GameplayManager.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(NewCarSpawnerManager) { NewCarSpawnerManager::describe(t); }

void NewCarSpawnerManager::describe(TypeBuilder<NewCarSpawnerManager>& t) {
  t.field("carObjects", &NewCarSpawnerManager::carObjects).required();
  t.field("myPlayer", &NewCarSpawnerManager::myPlayer).required();
  t.field("cam", &NewCarSpawnerManager::cam);
  t.field("carPanel", &NewCarSpawnerManager::carPanel);
  t.field("warningTextGroup", &NewCarSpawnerManager::warningTextGroup);
  t.field("congratsTextGroup", &NewCarSpawnerManager::congratsTextGroup);
  t.field("groundLayer", &NewCarSpawnerManager::groundLayer);
  t.field("obstacleLayer", &NewCarSpawnerManager::obstacleLayer);
  t.field("spawnDistance", &NewCarSpawnerManager::spawnDistance);
  t.field("heightAboveGround", &NewCarSpawnerManager::heightAboveGround);
  t.field("obstacleCheckDistance", &NewCarSpawnerManager::obstacleCheckDistance);
  t.field("minObstacleCheckDistance", &NewCarSpawnerManager::minObstacleCheckDistance);
  t.field("maxObstacleCheckDistance", &NewCarSpawnerManager::maxObstacleCheckDistance);
  t.field("fadeDuration", &NewCarSpawnerManager::fadeDuration);
  t.method("SpawnCarObject", &NewCarSpawnerManager::SpawnCarObject);
  t.method("TrySpawnCar", &NewCarSpawnerManager::TrySpawnCar);
  t.method("HideCarPanel", &NewCarSpawnerManager::HideCarPanel);
  t.method("ShowWarning", &NewCarSpawnerManager::ShowWarning);
  t.method("ShowCongrats", &NewCarSpawnerManager::ShowCongrats);
  // showMessage() is given this name and the next as strings for its delayed call, so they must
  // stay the same in both places.
  t.method("HideWarning", &NewCarSpawnerManager::HideWarning);
  t.method("HideCongrats", &NewCarSpawnerManager::HideCongrats);
}

void NewCarSpawnerManager::start() { clampObstacleCheckDistance(); }

// With the default limits, 15 becomes 10 and 1 becomes 3. IsObstacleAhead() repeats this before
// each ray because the fields are public and can change after start().
void NewCarSpawnerManager::clampObstacleCheckDistance() {
  obstacleCheckDistance = Mathf::clamp(obstacleCheckDistance, minObstacleCheckDistance, maxObstacleCheckDistance);
}

void NewCarSpawnerManager::SpawnCarObject(int carIndex) {
  // Checked before the advert is requested, so a bad index does not cost the player a video.
  if (carIndex < 0 || carIndex >= int(carObjects.size())) {
    Log::error("Invalid car index!");
    return;
  }
  AdMediation_Handler* ads = AdMediation_Handler::Instance.get();
  if (!ads) return;
  ads->hidingMRECBanner();
  // Nothing happens until the video pays; a video closed early or never shown places nothing.
  ads->ShowRewardedAd([self = Ref<NewCarSpawnerManager>(this), carIndex] {
    // The reward can arrive after this component is gone, so the callback holds a Ref and tests it
    // instead of using a bare this.
    if (self) self->TrySpawnCar(carIndex);
  });
}

void NewCarSpawnerManager::TrySpawnCar(int carIndex) {
  const GameObject* player = myPlayer.get();
  if (!player) return;
  const Vector3 spot = GetSpawnPositionInFrontOfPlayer(player->transform().position(), player->transform().forward(),
                                                       spawnDistance);
  // The zero vector stands for "no spot". A real spot cannot be mistaken for it at the default
  // height of 2, since its squared length is at least 4; a heightAboveGround of 0 would lose that
  // margin near the world origin.
  if (spot.sqrMagnitude() < 1e-10f) {
    ShowWarning("No suitable spawn point found!");
    return;
  }
  if (IsObstacleAhead(spot)) {
    ShowWarning("Obstacle ahead! Cannot spawn the car.");
    return;
  }
  ActivateCar(carIndex, spot);
  ShowCongrats("Congratulations! Your car has been successfully deployed and is ready to hit the road!");
}

Vector3 NewCarSpawnerManager::GetSpawnPositionInFrontOfPlayer(const Vector3& playerPosition,
                                                              const Vector3& playerForward, float distance) {
  // 10 m straight above the point ahead; the ground found fixes only the horizontal spot.
  const Vector3 origin = playerPosition + playerForward * distance + Vector3(0.f, 10.f, 0.f);
  RaycastHit hit;
  if (!Physics::raycast(origin, Vector3::down(), 100.f, &hit, groundLayer)) return Vector3::zero();
  const GameObject* ground = hit.gameObject();
  // Water can be recognised only if groundLayer includes its layer; otherwise the ray passes
  // through it to whatever ground lies below.
  if (ground && ground->layer() == LayerMask::nameToLayer("Water")) return Vector3::zero();
  return {hit.point.x, heightAboveGround, hit.point.z};
}

// The ray starts at the spot and runs on in the player's direction, so it tests the space beyond
// the spot, not the stretch between player and car. With the defaults and a level player it covers
// 10 to 15 m ahead.
bool NewCarSpawnerManager::IsObstacleAhead(const Vector3& spawnPosition) {
  clampObstacleCheckDistance();
  const GameObject* player = myPlayer.get();
  if (!player) return false;
  return Physics::raycast(spawnPosition, player->transform().forward(), obstacleCheckDistance, nullptr, obstacleLayer);
}

// Repeats the index check because it can be called without SpawnCarObject(). The car is moved and
// its motion cleared before it is switched on, so it does not appear first where it was waiting.
void NewCarSpawnerManager::ActivateCar(int carIndex, const Vector3& spawnPosition) {
  if (carIndex < 0 || carIndex >= int(carObjects.size())) return;
  GameObject* car = carObjects[size_t(carIndex)].get();
  if (!car) return;
  // Upright and facing the world's forward axis, whatever way the player faces; a car called up
  // while it was moving arrives standing still.
  car->transform().setPositionAndRotation(spawnPosition, Quaternion::identity());
  if (Rigidbody* body = car->getComponent<Rigidbody>(); body && !body->isKinematic()) {
    body->setVelocity(Vector3::zero());
    body->setAngularVelocity(Vector3::zero());
  }
  car->setActive(true);
  Car* called = car->getComponent<Car>();
  const bool waits = called && gadgets::holdWhileOnFoot(*called);
  // The hand-over of activatedCar and the phone manager's car sits inside this block, so it also
  // depends on a camera being set and on the car carrying the "Player" tag.
  if (ChaseCamera* chase = cam.get(); chase && car->compareTag("Player")) {
    Car* driven = VehicleSceneManager::playerCar();
    // The camera goes to the car that is actually driven, which need not be the one just called
    // up.
    chase->setTarget(driven);
    // Driving, the player is now in the called-up car: getting out leaves this one, and a phone
    // mission starts with it.
    if (!waits && called && driven == called) {
      if (GameplayManager* gm = GameplayManager::instance.get()) gm->activatedCar = car;
      if (phoneCallManager* calls = phoneCallManager::instance.get()) calls->playerCar = car;
    }
  }
  setActive(carPanel, false);
}

// Closes the panel without calling up a car. The banner is hidden here too, because the other
// place that hides it is the car button's path.
void NewCarSpawnerManager::HideCarPanel() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->hidingMRECBanner();
  setActive(carPanel, false);
}

// ---------------------------------------------------------------- messages

void NewCarSpawnerManager::ShowWarning(const std::string& message) { showMessage(warningTextGroup, message, "HideWarning"); }

void NewCarSpawnerManager::ShowCongrats(const std::string& message) {
  showMessage(congratsTextGroup, message, "HideCongrats");
}

// With the default fade of 0.5 s, a message is fully visible after 0.5 s, starts to fade at 2 s
// and is gone at about 2.5 s. A missing group returns before anything is stopped, so a message
// already on screen carries on.
void NewCarSpawnerManager::showMessage(const Ref<PanelGroup>& group, const std::string& message, const char* hideCall) {
  PanelGroup* g = group.get();
  if (!g) return;
  // A new message stops both groups' fades where they are; their pending hides still fire.
  stopAllRoutines();
  if (Text* label = g->getComponentInChildren<Text>(true)) label->text = message;
  // Must follow stopAllRoutines(), which would otherwise stop this new fade as well.
  startRoutine(FadeGroup(group, 1.f, fadeDuration));
  invoke(hideCall, 2.f);
}

// Does not stop a fade-in that is still running. Keep fadeDuration below the 2 s hide delay, or
// both fades write the same alpha.
void NewCarSpawnerManager::HideWarning() {
  if (warningTextGroup) startRoutine(FadeGroup(warningTextGroup, 0.f, fadeDuration));
}

void NewCarSpawnerManager::HideCongrats() {
  if (congratsTextGroup) startRoutine(FadeGroup(congratsTextGroup, 0.f, fadeDuration));
}

// Moves alpha in a straight line from its current value, so an interrupted fade continues without
// a jump: from 0.4 to 0 it passes 0.2 at half time. The group is taken by value because the
// routine outlives the call that started it.
Routine NewCarSpawnerManager::FadeGroup(Ref<PanelGroup> group, float targetAlpha, float duration) {
  if (!group) co_return;
  const float from = group->alpha;
  // A duration of zero or less skips the loop, which avoids the division and sets the target alpha
  // at once.
  for (float elapsed = 0.f; elapsed < duration;) {
    group->alpha = from + Mathf::clamp01(elapsed / duration) * (targetAlpha - from);
    elapsed += world().deltaTime();
    co_await NextFrame{};
    // The group may have been destroyed during the wait, so it is tested again before the next
    // write.
    if (!group) co_return;
  }
  // The last step in the loop falls short of the target, so the exact value is set here.
  group->alpha = targetAlpha;
  // Input flags change only when a fade completes: a panel fading out keeps them until the end,
  // and a stopped fade leaves them as they were.
  group->interactable = group->blocksRaycasts = targetAlpha > 0.f;
}

}  // namespace qz
