/*
 * Turns a watched video into a car. spawnCar() requests the advert with afterWatchVideo() as its
 * reward, and that splits on the switch's activatedCar: a held car goes to swapHeldCar(), while
 * none leads through selectiveSpawnCar() and carSpawn() to a search for a free spot. Both routes
 * record their result in SpawnedCar, which is how the next car finds the one to replace. Removal
 * is deferred to the end of the frame, and the order of steps depends on that.
 */
#include "gadgets/GetPanelCar.h"

#include "ads/TimerScriptAD.h"
#include "ads/ad_flows.h"
#include "core/QZ_SoundManager.h"
#include "core/set_active.h"
#include "gadgets/gadget_support.h"
#include "level/missions/phoneCallManager.h"
#include "level/switch/GameplayManager.h"
#include "level/switch/checkActive.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/vehicle/car.h"

namespace qz {

QZ_DESCRIBE(GetPanelCar) { GetPanelCar::describe(t); }

void GetPanelCar::describe(TypeBuilder<GetPanelCar>& t) {
  t.field("allCars", &GetPanelCar::allCars).required();
  t.field("allDummyCars", &GetPanelCar::allDummyCars).required();
  t.field("spawnRadius", &GetPanelCar::spawnRadius);
  t.field("obstacleLayer", &GetPanelCar::obstacleLayer);
  t.field("offSet", &GetPanelCar::offSet);
  t.field("SpawnedCar", &GetPanelCar::SpawnedCar);
  t.field("player", &GetPanelCar::player).required();
  t.field("adPanel", &GetPanelCar::adPanel);
  t.method("spawnCar", &GetPanelCar::spawnCar);
  t.method("afterWatchVideo", &GetPanelCar::afterWatchVideo);
  t.method("selectiveSpawnCar", &GetPanelCar::selectiveSpawnCar);
  t.method("carSpawn", &GetPanelCar::carSpawn);
}

void GetPanelCar::spawnCar() { showRewardedAdFor(*this, &GetPanelCar::afterWatchVideo); }

void GetPanelCar::afterWatchVideo() {
  // Set before the split, so time runs at normal speed even when the held object has no Car
  // component and neither route is taken.
  world().setTimeScale(1.f);
  GameplayManager* gm = GameplayManager::instance.get();
  GameObject* held = gm ? gm->activatedCar.get() : nullptr;
  if (!held) {
    selectiveSpawnCar(Random::range(0, int(allDummyCars.size())));
  } else if (held->getComponent<Car>()) {
    swapHeldCar(*gm, *held);
  }
  if (TimerScriptAD* timer = world().findObjectOfType<TimerScriptAD>()) timer->simpleClosed();
}

void GetPanelCar::swapHeldCar(GameplayManager& gm, GameObject& held) {
  world().setTimeScale(1.f);
  setActive(adPanel, false);
  // The new car is made before anything goes: a template that makes no car leaves the player
  // with the car they had.
  const int pick = Random::range(0, int(allCars.size()));
  // An empty allCars has no valid index, so this check leaves the template null and the swap ends
  // in the error branch below. The pick is not compared with the held car, so the same model can
  // come up again.
  const TemplateAsset* carTemplate = pick < int(allCars.size()) ? allCars[size_t(pick)] : nullptr;
  GameObject* copy = carTemplate ? world().instantiate(*carTemplate, held.transform().position(),
                                                       held.transform().rotation())
                                 : nullptr;
  // The Car component is required here because holdWhileOnFoot() below dereferences it unchecked.
  // A copy without one is destroyed so that it does not stay in the scene.
  if (!copy || !copy->getComponent<Car>()) {
    Log::error("GetPanelCar: allCars[{}] makes no drivable car; the player keeps the car they have", pick);
    if (copy) world().destroy(copy);
    return;
  }
  // After an earlier swap, SpawnedCar and held can be the same object. Using held further down
  // still works because destruction waits for the end of the frame.
  if (SpawnedCar) world().destroy(SpawnedCar.get());
  SpawnedCar = copy;
  // The phone manager, SpawnedCar and activatedCar must all move to the copy; one left behind
  // would refer to the car being destroyed.
  if (phoneCallManager* calls = phoneCallManager::instance.get()) calls->playerCar = copy;
  world().destroy(&held);
  gm.activatedCar = copy;
  gm.takeOverCar(*copy);
  gadgets::holdWhileOnFoot(*copy->getComponent<Car>());
  setActive(gm.carBtn, false);
}

void GetPanelCar::selectiveSpawnCar(int ID) {
  if (SpawnedCar) {
    world().destroy(SpawnedCar.get());
    // The old car goes at the end of this frame; the spot search waits for it to be gone.
    startRoutine(SpawnNewCarAfterDelay(ID));
  } else {
    carSpawn(ID);
  }
  QZ_SoundManager::playButtonClick();
}

// Resumes one frame later and then takes the same path as the direct branch of
// selectiveSpawnCar().
Routine GetPanelCar::SpawnNewCarAfterDelay(int ID) {
  co_await NextFrame{};
  carSpawn(ID);
}

void GetPanelCar::carSpawn(int selectID) {
  if (selectID < 0 || selectID >= int(allDummyCars.size())) {
    Log::error("GetPanelCar: no parked car {} (there are {})", selectID, allDummyCars.size());
    return;
  }
  // The first clear spot wins. Ten tries bound the work done in one call; if all of them are
  // blocked, no parked car is made.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const Vector3 spot = GetRandomSpawnPosition();
    if (!CheckForObstacles(spot)) {
      SpawnCar(spot, selectID);
      break;
    }
    Log::debug("Cannot spawn car, obstacles nearby! Trying another position...");
  }
  // The level's starting car is left where it stands but can no longer be driven.
  if (GameplayManager* gm = GameplayManager::instance.get(); gm && gm->currentPlayerCar)
    world().destroy(gm->currentPlayerCar.get());
}

Vector3 GetPanelCar::GetRandomSpawnPosition() {
  const GameObject* character = player.get();
  if (!character) return Vector3::zero();
  const float r = Random::range(1.5f, spawnRadius);
  // Straight ahead of the character, its pitch included: on a slope the spot comes closer.
  const Vector3 p = character->transform().position();
  // Only the horizontal part of forward is used, and it is not normalized again. With r = 10, a
  // level character gets a spot 10 m ahead, while one pitched by 60 degrees gets one 5 m ahead, as
  // cos 60° is 0.5.
  const Vector3 f = character->transform().forward();
  return {p.x + f.x * r, p.y, p.z + f.z * r};
}

// Tests a sphere of 1 m radius around the bare spot. SpawnCar() adds offSet only afterwards, so a
// large offSet puts the car outside the tested space.
bool GetPanelCar::CheckForObstacles(const Vector3& position) {
  return !Physics::overlapSphere(position, 1.f, obstacleLayer).empty();
}

// Checks the index again and also rejects an empty template slot before touching the old car, so a
// failed call leaves SpawnedCar alone. The new car always gets the identity rotation, whichever
// way the character faces.
void GetPanelCar::SpawnCar(const Vector3& position, int CarID) {
  if (CarID < 0 || CarID >= int(allDummyCars.size()) || !allDummyCars[size_t(CarID)]) return;
  if (SpawnedCar) world().destroy(SpawnedCar.get());
  SpawnedCar = world().instantiate(*allDummyCars[size_t(CarID)], position + offSet, Quaternion::identity());
}

}  // namespace qz
