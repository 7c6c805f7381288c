#pragma once
// The car panel of the open world: each button calls up one of the scene's waiting cars for a
// rewarded video. When the video pays, the car is put on the ground in front of the player,
// unless there is no usable ground there or something blocks the spot; short fading messages say
// what happened. Calling up a car moves that car object; nothing is copied.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ChaseCamera;
class PanelGroup;

class NewCarSpawnerManager : public Component {
 public:
  std::vector<Ref<GameObject>> carObjects;  // the callable cars, inactive until called up
  Ref<GameObject> myPlayer;                 // whose position and heading place the car
  Ref<ChaseCamera> cam;                     // re-targeted after a spawn; may be absent
  Ref<GameObject> carPanel;
  Ref<PanelGroup> warningTextGroup;   // may be absent
  Ref<PanelGroup> congratsTextGroup;  // may be absent
  LayerMask groundLayer;
  LayerMask obstacleLayer;
  float spawnDistance = 10.f;
  float heightAboveGround = 2.f;  // the world height a spawned car is given
  float obstacleCheckDistance = 5.f;
  float minObstacleCheckDistance = 3.f;
  float maxObstacleCheckDistance = 10.f;
  float fadeDuration = 0.5f;

  void start() override;

  // ---- the car panel ----
  void SpawnCarObject(int carIndex);  // a car button; runs TrySpawnCar when the video pays
  void TrySpawnCar(int carIndex);
  // The spot `distance` ahead on usable ground, at heightAboveGround; the zero vector when none.
  Vector3 GetSpawnPositionInFrontOfPlayer(const Vector3& playerPosition, const Vector3& playerForward, float distance);
  bool IsObstacleAhead(const Vector3& spawnPosition);
  void ActivateCar(int carIndex, const Vector3& spawnPosition);
  void HideCarPanel();

  // ---- messages ----
  void ShowWarning(const std::string& message);
  void ShowCongrats(const std::string& message);
  void HideWarning();
  void HideCongrats();
  Routine FadeGroup(Ref<PanelGroup> group, float targetAlpha, float duration);

  static void describe(TypeBuilder<NewCarSpawnerManager>& t);

 private:
  void clampObstacleCheckDistance();
  void showMessage(const Ref<PanelGroup>& group, const std::string& message, const char* hideCall);
};

}  // namespace qz
