/*
 * Runs the ramp button from a stock counter. start() fills the stock and wires the button to
 * ActivateJumpPlatform(), which either asks for an advert when the stock is empty or checks the
 * way ahead and calls placeRamp(). jumpCounter links the two routes: placing lowers it,
 * DisplayAd() restores it. The follow-ups run on delays: the button comes back and warnings
 * disappear through calls by name, while the ramp is hidden by a routine that can be cancelled.
 */
#include "gadgets/JumpPlatformManager.h"

#include "ads/AdMediation_Handler.h"
#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "gadgets/gadget_support.h"
#include "platform/physics/physics.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(JumpPlatformManager) { JumpPlatformManager::describe(t); }

void JumpPlatformManager::describe(TypeBuilder<JumpPlatformManager>& t) {
  t.field("jumpPlatformObject", &JumpPlatformManager::jumpPlatformObject).required();
  t.field("triggerParticalls", &JumpPlatformManager::triggerParticalls);
  t.field("jumpButton", &JumpPlatformManager::jumpButton).required();
  t.field("jumpCounterText", &JumpPlatformManager::jumpCounterText);
  t.field("warningText", &JumpPlatformManager::warningText).required();
  t.field("playerTransform", &JumpPlatformManager::playerTransform);
  t.field("spawnDistance", &JumpPlatformManager::spawnDistance);
  t.field("checkDistance", &JumpPlatformManager::checkDistance);
  t.field("initialJumpCount", &JumpPlatformManager::initialJumpCount);
  t.field("platformDeactivateDelay", &JumpPlatformManager::platformDeactivateDelay);
  t.field("jumpCounter", &JumpPlatformManager::jumpCounter);
  t.method("ActivateJumpPlatform", &JumpPlatformManager::ActivateJumpPlatform);
  t.method("DisplayAd", &JumpPlatformManager::DisplayAd);
  t.method("UpdateJumpCounterText", &JumpPlatformManager::UpdateJumpCounterText);
  t.method("UpdateResetCounterUI", &JumpPlatformManager::UpdateResetCounterUI);
  // These names are plain strings, and the invoke() calls below repeat this one and HideWarning,
  // so a rename has to be carried through by hand.
  t.method("EnableJumpButton", &JumpPlatformManager::EnableJumpButton);
  t.method("HideWarning", &JumpPlatformManager::HideWarning);
  t.method("ShowWarning", &JumpPlatformManager::ShowWarning);
  t.method("playBtnSound", &JumpPlatformManager::playBtnSound);
}

void JumpPlatformManager::start() {
  // Overwrites any jumpCounter value set in the scene; the starting stock comes from
  // initialJumpCount alone.
  jumpCounter = initialJumpCount;
  UpdateJumpCounterText();
  gadgets::onClick(jumpButton, *this, &JumpPlatformManager::ActivateJumpPlatform);
  setActive(warningText, false);
  setActive(jumpPlatformObject, false);
}

// With a stock of 3, presses one to three place ramps and bring the counter to 0. The fourth
// places nothing but requests the advert, which sets the counter back to 3, and the fifth places a
// ramp again.
void JumpPlatformManager::ActivateJumpPlatform() {
  playBtnSound();
  // Without an advert handler the counter stays at 0, so the next press comes back here.
  if (jumpCounter <= 0) {
    gadgets::setInteractable(jumpButton, false);
    DisplayAd();
    if (Text* label = jumpCounterText.get()) label->text = "AD";
    ShowWarning("No more jumps available!");
    invoke("EnableJumpButton", 3.f);
  } else {
    // Has to come before the read below, since the obstacle ray and the placement both go by
    // playerTransform.
    gadgets::followDrivenCar(playerTransform);
    const GameObject* car = playerTransform.get();
    if (!car) return;  // no car to put a ramp in front of yet
    // A blocked press costs nothing: the counter is not lowered and the button stays usable.
    if (IsObstacleInFront())
      ShowWarning("Obstacle ahead! Can't place jump platform.");
    else
      placeRamp(*car);
  }
  // Runs after either branch, so its short form is what stays on the label: after the first of
  // three ramps, "Jumps: 2" is replaced by "2". The early return for a missing car skips it.
  UpdateResetCounterUI();
}

void JumpPlatformManager::placeRamp(const GameObject& car) {
  gadgets::setInteractable(jumpButton, false);
  if (GameObject* ramp = jumpPlatformObject.get()) {
    // Off first, so the ramp's body is rebuilt at rest where it lands instead of sweeping there.
    ramp->setActive(false);
    const Transform& at = car.transform();
    // A car at (10, 0, 20) facing +z with spawnDistance 5 puts the ramp at (10, 0, 25).
    ramp->transform().setPositionAndRotation(at.position() + at.forward() * spawnDistance, at.rotation());
    ramp->setActive(true);
  }
  setActive(triggerParticalls, true);
  // Cannot go below zero, because the only caller comes here with a counter above 0.
  --jumpCounter;
  UpdateJumpCounterText();
  invoke("EnableJumpButton", 3.f);
  analytics().logEvent("Ramp_Button_Pressed");
  // The button returns after 3 s but the ramp stays for 30 s by default, so it can be moved while
  // still out. A ramp placed at 0 s and moved at 10 s would be hidden at 30 s by the old timer;
  // restarting it gives 40 s.
  if (vanish_) stopRoutine(vanish_);
  vanish_ = startRoutine(DeactivateJumpPlatformAfterDelay(platformDeactivateDelay));
}

// Casts one ray along the car's own forward axis, so it tilts with the car on a slope. With the
// defaults it reaches 6 m, 1 m past the ramp's origin. No layer mask is passed, so the check is
// not narrowed to particular layers.
bool JumpPlatformManager::IsObstacleInFront() {
  const GameObject* car = playerTransform.get();
  if (!car) return false;
  const Transform& at = car->transform();
  RaycastHit hit;
  // From 3 m straight up, so kerbs, low props and the ramp itself stay under the ray.
  if (Physics::raycast(at.position() + Vector3::up() * 3.f, at.forward(), checkDistance, &hit)) {
    Log::debug("Obstacle detected: {}", hit.gameObject() ? hit.gameObject()->name() : std::string());
    return true;
  }
  Log::debug("No obstacle detected in front.");
  return false;
}

void JumpPlatformManager::ShowWarning(const std::string& message) {
  if (Text* label = warningText.get()) label->text = message;
  setActive(warningText, true);
  // An earlier warning's pending hide is left to fire: it hides this one early.
  invoke("HideWarning", 2.f);
}

void JumpPlatformManager::HideWarning() { setActive(warningText, false); }

void JumpPlatformManager::DisplayAd() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) {
    gadgets::setInteractable(jumpButton, false);
    writePref(keys::adShowMore, 5);
    ads->ShowInterstitial();
    writePref(keys::loadInterstitialAD, 5);
    // Refilled on the request: nothing waits for the advert to be shown or closed.
    jumpCounter = initialJumpCount;
  }
  // Logged on every call, even when there is no advert handler and the stock was not refilled.
  analytics().logEvent("Ramp_Regain_By_Ad");
}

void JumpPlatformManager::UpdateJumpCounterText() {
  if (Text* label = jumpCounterText.get()) label->text = "Jumps: " + std::to_string(jumpCounter);
}

void JumpPlatformManager::UpdateResetCounterUI() {
  if (Text* label = jumpCounterText.get()) label->text = gadgets::stockLabel(jumpCounter);
}

// Does not look at the counter: with an empty stock the button must still work, as the next press
// is what requests the refill.
void JumpPlatformManager::EnableJumpButton() { gadgets::setInteractable(jumpButton, true); }

void JumpPlatformManager::playBtnSound() { QZ_SoundManager::playButtonClick(); }

// Its handle is kept in vanish_, which is what lets placeRamp() cancel the wait when the ramp is
// placed again.
Routine JumpPlatformManager::DeactivateJumpPlatformAfterDelay(float delay) {
  co_await WaitSeconds{delay};
  setActive(jumpPlatformObject, false);
}

}  // namespace qz
