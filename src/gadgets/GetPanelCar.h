#pragma once
// The advert panel that gives the player a car for a rewarded video. With a car in hand (the
// switch's activatedCar) the reward swaps it on the spot for a random drivable car, engine
// running; with none taken over yet it parks a random car a few metres in front of the on-foot
// character, after a short search for a free spot. It copies car templates and keeps at most one
// copy of its own: each new car replaces the previous one.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/reflect.h"

namespace qz {

class GameplayManager;
class TemplateAsset;

class GetPanelCar : public Component {
 public:
  std::vector<const TemplateAsset*> allCars;       // drivable cars for the swap
  std::vector<const TemplateAsset*> allDummyCars;  // parked cars put near the character
  float spawnRadius = 20.f;  // furthest a parked car is put (the nearest is 1.5 m)
  LayerMask obstacleLayer;   // what blocks a parked-car spot
  Vector3 offSet;            // added to a parked car's spot
  Ref<GameObject> SpawnedCar;  // the last car this component made
  Ref<GameObject> player;      // the on-foot character
  Ref<GameObject> adPanel;     // closed after a swap

  // ---- the panel ----
  void spawnCar();  // the watch-video button
  void afterWatchVideo();  // the video's reward
  void selectiveSpawnCar(int ID);
  Routine SpawnNewCarAfterDelay(int ID);
  void carSpawn(int selectID);
  Vector3 GetRandomSpawnPosition();
  bool CheckForObstacles(const Vector3& position);
  void SpawnCar(const Vector3& position, int CarID);

  static void describe(TypeBuilder<GetPanelCar>& t);

 private:
  void swapHeldCar(GameplayManager& gm, GameObject& held);
};

}  // namespace qz
