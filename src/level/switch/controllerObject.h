#pragma once
// On each parked car: entering it replaces the parked shell with a drivable copy of `carTemplate`
// at the same spot, and hands that copy to everything that follows the player's car.
//
// The phone-call missions get the copy as their player car, and the race HUD (a
// DriftScorerReceiver, when the scene names one) its drift scorer. The gadgets are reached through PlayerCarFollower and skipped when the scene
// names none.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ChaseCamera;

class controllerObject : public Component {
 public:
  Ref<GameObject> mainObject;              // the parked shell, hidden once entered
  const TemplateAsset* carTemplate = nullptr;  // the drivable car made in its place
  Ref<GameObject> playerController;        // the drivable copy, once made
  Ref<ChaseCamera> vks_Camera;             // follows the new car
  Ref<Component> playerObject;             // the race HUD; may be absent
  // The jump ramp and the spring jump (each a PlayerCarFollower); either may be absent.
  Ref<Component> jumpPlatformManagerPlayer;
  Ref<Component> SprinJump;

  void activateController();

  static void describe(TypeBuilder<controllerObject>& t);
};

}  // namespace qz
