#pragma once
// On each parked car: entering it replaces the parked shell with a drivable copy of `carTemplate`
// at the same spot, and hands that copy to everything that follows the player's car.
//
// The phone-call missions get the copy as their player car. The race HUD hand-over belongs to the
// HUD's own component; until it exists in the game there is nothing to hand the copy to, so that
// step is skipped. The gadgets are reached through PlayerCarFollower and skipped when the scene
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
  // The jump ramp and the spring jump (each a PlayerCarFollower); either may be absent.
  Ref<Component> jumpPlatformManagerPlayer;
  Ref<Component> SprinJump;

  void activateController();

  static void describe(TypeBuilder<controllerObject>& t);
};

}  // namespace qz
