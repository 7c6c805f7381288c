#pragma once
// The spring-jump button of the open-world driving HUD: throws the player's car straight up with
// one impulse, with an effect, a sound and a wider chase view while the button cools down. Five
// jumps make a stock; the press after the last one shows an interstitial and refills it.
#include "level/switch/PlayerCarFollower.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class AudioClip;
class AudioSource;
class Button;
class Car;
class ChaseCamera;
class TemplateAsset;
class Text;

class SpringJumper : public Component, public PlayerCarFollower {
 public:
  Ref<Button> springJumpButton;  // may be absent
  Ref<Text> jumpCounterText;     // jumps left, or "AD"; may be absent
  int maxJumpsBeforeAd = 5;
  float jumpForce = 500.f;  // N·s, straight up in world terms
  const TemplateAsset* jumpEffect = nullptr;  // copied at the car on each jump
  const AudioClip* jumpSound = nullptr;
  float cooldownDuration = 3.f;
  float activeFOV = 90.f;  // the chase view's TPS minimum field of view while cooling down
  Ref<Car> carController;  // handed over by the switch
  Ref<ChaseCamera> PlayerCam;
  Ref<AudioSource> soundSource;  // added when created
  int jumpCount = 0;
  RoutineHandle cooldownRoutine;
  float originalFOV = 0.f;  // the TPS minimum field of view as the scene set it

  void awake() override;
  void start() override;
  void followPlayerCar(GameObject& car) override;

  void SpringJumpOnCar();
  void PerformJump();
  Routine ReEnableButtonAfterDelay(float delay);
  void HandleAdDisplay();
  void DisplayAd();
  void ResetJumpCount();
  void UpdateJumpCounterUI();

  static void describe(TypeBuilder<SpringJumper>& t);
};

}  // namespace qz
