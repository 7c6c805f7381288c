#pragma once
// The ramp button of the open-world driving HUD: each press puts the scene's one jump ramp on the
// road in front of the player's car, turned exactly as the car is, unless something stands in
// front of the car. Three ramps make a stock; the press after the last one shows an interstitial
// and refills it. A placed ramp goes away `platformDeactivateDelay` seconds later, so forgotten
// ramps do not stay in the streets.
#include <string>

#include "level/switch/PlayerCarFollower.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Button;
class Collider;
class Text;

class JumpPlatformManager : public Component, public PlayerCarFollower {
 public:
  Ref<GameObject> jumpPlatformObject;  // the ramp itself: moved, never copied
  Ref<GameObject> triggerParticalls;   // an effect shown at every placement
  Ref<Button> jumpButton;
  Ref<Text> jumpCounterText;  // ramps left, or "AD"; may be absent
  Ref<Text> warningText;      // its object is shown and hidden
  Ref<GameObject> playerTransform;  // the car in use; handed over by the switch
  float spawnDistance = 5.f;        // car origin to ramp origin, along the car's forward axis
  float checkDistance = 6.f;        // length of the obstacle ray
  int initialJumpCount = 3;
  float platformDeactivateDelay = 30.f;
  int jumpCounter = 0;

  void start() override;
  // Cars on the ramp need nothing from the manager: the ramp's own shape launches them.
  void onTriggerEnter(Collider&) override {}
  void followPlayerCar(GameObject& car) override { playerTransform = &car; }

  // ---- the ramp button ----
  void ActivateJumpPlatform();
  bool IsObstacleInFront();
  void ShowWarning(const std::string& message);
  void DisplayAd();
  void UpdateJumpCounterText();  // "Jumps: N"
  void UpdateResetCounterUI();   // the bare count, or "AD"
  // Targets of delayed calls by name.
  void EnableJumpButton();
  void HideWarning();
  void playBtnSound();
  Routine DeactivateJumpPlatformAfterDelay(float delay);

  static void describe(TypeBuilder<JumpPlatformManager>& t);

 private:
  void placeRamp(const GameObject& car);

  RoutineHandle vanish_;
};

}  // namespace qz
