/*
 * Runs a dog through three states: at the character's side, running for a thrown ball, and coming
 * back. Two flags hold the state, and fixedUpdate picks the movement from them. ballThrowing
 * starts a timed routine that creates the ball and switches to fetching; reaching the ball or
 * giving it up switches to returning, and arrival switches back to following. `nextBall` blocks a
 * new throw from the start of one until the dog is back.
 */
#include "gadgets/dogController.h"

#include <cmath>

#include "ads/AdMediation_Handler.h"
#include "ads/TimerScriptAD.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/character/on_foot_character.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(dogController) { dogController::describe(t); }

void dogController::describe(TypeBuilder<dogController>& t) {
  t.field("player", &dogController::player);
  t.field("playerAnim", &dogController::playerAnim);
  t.field("distanceFromPlayer", &dogController::distanceFromPlayer);
  t.field("forwardDistance", &dogController::forwardDistance);
  t.field("upwardDistance", &dogController::upwardDistance);
  t.field("walkSpeedThreshold", &dogController::walkSpeedThreshold);
  t.field("followSpeed", &dogController::followSpeed);
  t.field("fetchSpeed", &dogController::fetchSpeed);
  t.field("returnSpeed", &dogController::returnSpeed);
  t.field("dogAnimator", &dogController::dogAnimator);
  t.field("ball", &dogController::ball);
  t.field("ballTemplate", &dogController::ballTemplate);
  t.field("isFollowingPlayer", &dogController::isFollowingPlayer);
  t.field("isFetchingBall", &dogController::isFetchingBall);
  t.field("nextBall", &dogController::nextBall);
  t.field("dogSound", &dogController::dogSound);
  t.field("adShow", &dogController::adShow);
  t.field("count", &dogController::count);
  t.field("timerScript", &dogController::timerScript);
  t.field("maxFetchTime", &dogController::maxFetchTime);
  t.method("ballThrowing", &dogController::ballThrowing);
}

namespace {

// A ball this far below the character has fallen off the map.
constexpr float kFallenBelow = 20.f;

}  // namespace

void dogController::onEnable() {
  isFollowingPlayer = true;
  isFetchingBall = false;
  nextBall = false;
  emptyHanded_ = false;
  // A leftover ball would make ballThrowing refuse the next throw.
  if (GameObject* b = ball.get()) world().destroy(b);
  ball = nullptr;
  // Out of the car, the dog is at the character's side at once rather than running in from
  // wherever it was last.
  if (player) transform().setPositionAndRotation(followSpot(), player->transform().rotation());
}

// Following takes precedence over fetching, and with both flags false the dog is returning.
void dogController::fixedUpdate() {
  if (!player) return;
  if (isFollowingPlayer)
    FollowPlayer();
  else if (isFetchingBall)
    FetchBall();
  else
    ReturnToPlayer();
}

// Offsets follow the character's own axes, so the spot turns and tilts with it.
Vector3 dogController::followSpot() const {
  const Transform& p = player->transform();
  return p.position() + p.forward() * forwardDistance + p.right() * distanceFromPlayer + p.up() * upwardDistance;
}

// Straight ahead of the character with no sideways offset, and raised along world up instead of
// the character's own.
Vector3 dogController::returnSpot() const {
  const Transform& p = player->transform();
  return p.position() + p.forward() * forwardDistance + Vector3{0.f, upwardDistance, 0.f};
}

// The walking character's velocity is preferred to a rigid body's; with neither, the speed is 0
// and the dog stands idle.
float dogController::playerSpeed() const {
  if (auto* walker = player->getComponent<OnFootCharacter>()) return walker->velocity().magnitude();
  if (auto* body = player->getComponent<Rigidbody>()) return body->velocity().magnitude();
  return 0.f;
}

void dogController::setGait(bool running, bool walking) {
  if (Animator* a = dogAnimator.get()) {
    a->setBool("IsRunning", running);
    a->setBool("IsWalking", walking);
  }
}

void dogController::FollowPlayer() {
  // The share of the remaining gap closed in this step: a followSpeed of 5 and a 0.02 s step give
  // 0.1, a tenth of it. The clamp keeps a long step from overshooting the spot.
  const float t = Mathf::clamp01(followSpeed * world().deltaTime());
  transform().setPosition(Vector3::lerp(transform().position(), followSpot(), t));
  transform().setRotation(player->transform().rotation());
  const float s = playerSpeed();
  if (s >= 0.1f && s < walkSpeedThreshold)
    setGait(false, true);
  else
    setGait(s > walkSpeedThreshold, false);
}

void dogController::FetchBall() {
  // Has to come first: the lines below dereference `ball` without checking it.
  if (const char* why = whyBallLost()) {
    giveUpBall(why);
    return;
  }
  fetchTime_ += world().deltaTime();
  const Vector3 target = ball->transform().position() + Vector3{0.f, upwardDistance, 0.f};
  const Vector3 next = Vector3::moveTowards(transform().position(), target, fetchSpeed * world().deltaTime());
  // Height is left out so the dog turns without pitching. A step with almost no sideways movement
  // gives no direction, so the old rotation is kept.
  const Vector3 heading{next.x - transform().position().x, 0.f, next.z - transform().position().z};
  transform().setPosition(next);
  if (heading.sqrMagnitude() > 1e-8f) transform().setRotation(Quaternion::lookRotation(heading));
  setGait(true, false);
  // Within half a metre the ball counts as caught. Clearing both flags selects ReturnToPlayer on
  // the next step, and `emptyHanded_` stays false so that the arrival is logged.
  if (Vector3::distance(transform().position(), target) <= 0.5f) {
    isFetchingBall = false;
    world().destroy(ball.get());
    ball = nullptr;
    isFollowingPlayer = false;
  }
}

// Why the dog cannot have the ball, or null when it can still fetch it.
const char* dogController::whyBallLost() const {
  const GameObject* b = ball.get();
  // A ball whose destruction has been requested counts as gone even while the reference still
  // yields it.
  if (!b || b->destroyRequested()) return "the ball is gone";
  const Vector3 at = b->transform().position();
  if (at.y < player->transform().position().y - kFallenBelow) return "the ball fell off the map";
  // A small probe at the ball's centre; trigger colliders are included, so water made of trigger
  // volumes is found too.
  if (!Physics::overlapSphere(at, 0.05f, LayerMask::getMask({"Water"}), QueryTriggerInteraction::Collide).empty())
    return "the ball fell in the water";
  if (fetchTime_ > maxFetchTime) return "the ball is out of reach";
  return nullptr;
}

// Leads into the same return as a catch, with `emptyHanded_` set so that no collected ball is
// logged. `nextBall` stays set, so a new throw has to wait for the dog's arrival.
void dogController::giveUpBall(const char* why) {
  Log::debug("dogController: {}; the dog comes back without it", why);
  if (GameObject* b = ball.get()) world().destroy(b);
  ball = nullptr;
  isFetchingBall = false;
  isFollowingPlayer = false;
  emptyHanded_ = true;
}

// The target is worked out afresh on each step, so the dog keeps after a character who walks on
// and is done when it comes within 0.1 m.
void dogController::ReturnToPlayer() {
  const Vector3 target = returnSpot();
  transform().setPosition(Vector3::moveTowards(transform().position(), target, returnSpeed * world().deltaTime()));
  // Turned about the vertical only: the dog looks at the character without tipping over.
  Vector3 look = player->transform().position() - transform().position();
  look.y = 0.f;
  if (look.sqrMagnitude() > 1e-8f) transform().setRotation(Quaternion::lookRotation(look));
  setGait(true, false);
  if (Vector3::distance(transform().position(), target) <= 0.1f) {
    // Arrival opens the next round: clearing `nextBall` allows another throw, and clearing
    // `adShow` lets ballThrowing count again.
    nextBall = false;
    adShow = false;
    isFollowingPlayer = true;
    isFetchingBall = false;
    if (!emptyHanded_) analytics().logEvent("Dog_Collect_Ball");
    emptyHanded_ = false;
  }
}

// Presses are counted once per round, as `adShow` stays set until the dog returns. From a count of
// 0, the first round makes it 1 with no advert; the second makes it 2, requests one and resets it
// to 0.
void dogController::ballThrowing() {
  if (!nextBall && !ball) startRoutine(ThrowBall());
  if (!adShow) {
    ++count;
    if (count > 1) {
      if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->ShowInterstitial();
      if (TimerScriptAD* timer = timerScript.get()) timer->checkInterstitial();
      count = 0;
    }
    adShow = true;
  }
}

Routine dogController::ThrowBall() {
  if (Animator* a = playerAnim.get()) a->setTrigger("BallThrow");
  // Set before the first wait, so a second press during the wind-up does not start another throw.
  nextBall = true;
  co_await WaitSeconds{0.5f};
  if (AudioSource* bark = dogSound.get(); bark && bark->clip) bark->play();
  co_await WaitSeconds{0.15f};
  if (!ballTemplate || !player) {
    // Nothing to throw: the throw is over and the dog stays at heel.
    if (!ballTemplate) Log::warning("dogController: no ball template to throw");
    nextBall = false;
    co_return;
  }
  // Read after the waits, so the ball leaves from where the character stands 0.65 s into the
  // throw, 2 m ahead and 1 m up.
  const Transform& p = player->transform();
  GameObject* thrown = world().instantiate(*ballTemplate, p.position() + p.forward() * 2.f + Vector3{0.f, 1.f, 0.f},
                                           Quaternion::identity());
  ball = thrown;
  // An impulse of 10 gives a speed of 10 divided by the mass: a 0.5 kg ball leaves at 20 m/s.
  if (auto* body = thrown->getComponent<Rigidbody>()) body->addForce(p.forward() * 10.f, ForceMode::Impulse);
  // Restarted for each throw, or time spent on earlier balls would count towards `maxFetchTime`.
  fetchTime_ = 0.f;
  emptyHanded_ = false;
  isFollowingPlayer = false;
  isFetchingBall = true;
}

}  // namespace qz
