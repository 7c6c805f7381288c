#pragma once
// The dog that walks beside the character on foot: it follows at a spot ahead and to the right,
// walking or running as the character does, and sitting when they stand still. The throw button
// throws a ball; the dog runs straight to it (over water, up on roofs: it is not bound to the
// ground), picks it up and brings it back. Every second fetch shows an interstitial at its
// throw. A ball that is lost (in the water, off the map, gone, or out of reach too long) brings
// the dog back empty-handed.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Animator;
class AudioSource;
class TemplateAsset;
class TimerScriptAD;

class dogController : public Component {
 public:
  Ref<GameObject> player;  // the character on foot
  Ref<Animator> playerAnim;
  float distanceFromPlayer = 2.f;  // sideways, along the character's right axis
  float forwardDistance = 2.f;
  float upwardDistance = 1.f;
  float walkSpeedThreshold = 1.f;  // m/s between walking and running
  float followSpeed = 5.f;         // follow smoothing per second
  float fetchSpeed = 10.f;         // m/s
  float returnSpeed = 5.f;         // m/s
  Ref<Animator> dogAnimator;
  Ref<GameObject> ball;
  const TemplateAsset* ballTemplate = nullptr;
  bool isFollowingPlayer = true;
  bool isFetchingBall = false;
  bool nextBall = false;  // a throw is under way or the ball is out
  Ref<AudioSource> dogSound;
  bool adShow = false;  // this fetch cycle has been counted for adverts
  int count = 0;        // fetch cycles since the last advert
  Ref<TimerScriptAD> timerScript;
  float maxFetchTime = 12.f;  // seconds the dog runs for a ball before it gives up

  void onEnable() override;
  void fixedUpdate() override;

  void ballThrowing();
  Routine ThrowBall();
  void FollowPlayer();
  void FetchBall();
  void ReturnToPlayer();

  static void describe(TypeBuilder<dogController>& t);

 private:
  Vector3 followSpot() const;
  Vector3 returnSpot() const;
  float playerSpeed() const;
  void setGait(bool running, bool walking);
  const char* whyBallLost() const;
  void giveUpBall(const char* why);

  float fetchTime_ = 0.f;
  bool emptyHanded_ = false;  // coming back without the ball
};

}  // namespace qz
