/*
 * Answers presses of a HUD button: with jumps in stock a press throws the car up, widens the chase
 * view and starts a cooldown, and with none left it asks for an advert and refills the stock.
 * `jumpCount` decides between the two paths. The camera's TPS.minimumFOV is borrowed state: awake
 * records it, a jump overwrites it and the cooldown routine puts it back.
 */
#include "gadgets/SpringJumper.h"

#include "ads/AdMediation_Handler.h"
#include "core/pref_keys.h"
#include "gadgets/gadget_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

QZ_DESCRIBE(SpringJumper) { SpringJumper::describe(t); }

void SpringJumper::describe(TypeBuilder<SpringJumper>& t) {
  t.field("springJumpButton", &SpringJumper::springJumpButton);
  t.field("jumpCounterText", &SpringJumper::jumpCounterText);
  t.field("maxJumpsBeforeAd", &SpringJumper::maxJumpsBeforeAd);
  t.field("jumpForce", &SpringJumper::jumpForce);
  t.field("jumpEffect", &SpringJumper::jumpEffect);
  t.field("jumpSound", &SpringJumper::jumpSound);
  t.field("cooldownDuration", &SpringJumper::cooldownDuration);
  t.field("activeFOV", &SpringJumper::activeFOV);
  t.field("carController", &SpringJumper::carController);
  // A jump widens this camera's view: the scene has to name it.
  t.field("PlayerCam", &SpringJumper::PlayerCam).required();
  t.field("soundSource", &SpringJumper::soundSource);
  t.field("jumpCount", &SpringJumper::jumpCount);
  t.field("originalFOV", &SpringJumper::originalFOV);
  t.method("SpringJumpOnCar", &SpringJumper::SpringJumpOnCar);
  t.method("PerformJump", &SpringJumper::PerformJump);
  t.method("HandleAdDisplay", &SpringJumper::HandleAdDisplay);
  t.method("DisplayAd", &SpringJumper::DisplayAd);
  t.method("ResetJumpCount", &SpringJumper::ResetJumpCount);
  t.method("UpdateJumpCounterUI", &SpringJumper::UpdateJumpCounterUI);
}

void SpringJumper::awake() {
  soundSource = gameObject().addComponent<AudioSource>();
  // Has to be read before the first jump overwrites it, or the cooldown would restore the widened
  // view.
  if (ChaseCamera* cam = PlayerCam.get()) originalFOV = cam->TPS.minimumFOV;
}

void SpringJumper::start() {
  jumpCount = maxJumpsBeforeAd;
  UpdateJumpCounterUI();
  gadgets::onClick(springJumpButton, *this, &SpringJumper::SpringJumpOnCar);
}

// An object without a Car leaves the reference empty, which SpringJumpOnCar checks for.
void SpringJumper::followPlayerCar(GameObject& car) { carController = car.getComponent<Car>(); }

void SpringJumper::SpringJumpOnCar() {
  gadgets::followDrivenCar(carController);
  // Without a car the press costs nothing: no jump is spent and no cooldown starts.
  if (!carController) return;
  // With a stock of 5, five presses jump and bring the count to 0; the sixth requests the advert
  // and refills, but does not jump itself.
  if (jumpCount <= 0) {
    HandleAdDisplay();
    return;
  }
  PerformJump();
  if (ChaseCamera* cam = PlayerCam.get()) cam->TPS.minimumFOV = activeFOV;
  --jumpCount;
  UpdateJumpCounterUI();
  // The older cooldown is stopped so that it cannot end the new one early: after jumps at 0 s and
  // 2 s with a 3 s cooldown, the button returns at 5 s, not 3 s.
  if (cooldownRoutine) stopRoutine(cooldownRoutine);
  cooldownRoutine = startRoutine(ReEnableButtonAfterDelay(cooldownDuration));
  analytics().logEvent("SpringJump_Button_Pressed");
}

// The body named by the car is preferred, with the one on its own object as the fallback. Without
// either there is no impulse, effect or sound.
void SpringJumper::PerformJump() {
  Car* car = carController.get();
  Rigidbody* body = !car ? nullptr : car->rigid ? car->rigid.get() : car->getComponent<Rigidbody>();
  if (!body) return;
  // World up, not the car's own: a car on its side still goes straight up.
  body->addForce(Vector3::up() * jumpForce, ForceMode::Impulse);
  if (jumpEffect) world().instantiate(*jumpEffect, car->transform().position(), Quaternion::identity());
  if (AudioSource* source = soundSource.get(); source && jumpSound) source->playOneShot(jumpSound);
}

Routine SpringJumper::ReEnableButtonAfterDelay(float delay) {
  gadgets::setInteractable(springJumpButton, false);
  co_await WaitSeconds{delay};
  gadgets::setInteractable(springJumpButton, true);
  // The camera is looked up again after the wait, as it may have gone in the meantime.
  if (ChaseCamera* cam = PlayerCam.get()) cam->TPS.minimumFOV = originalFOV;
}

void SpringJumper::HandleAdDisplay() {
  gadgets::setInteractable(springJumpButton, false);
  DisplayAd();
}

void SpringJumper::DisplayAd() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) {
    // Written before the request so that the value is in place when ShowInterstitial runs.
    writePref(keys::adShowMore, 5);
    ads->ShowInterstitial();
    // Refilled on the request: nothing waits for the advert to be shown or closed.
    ResetJumpCount();
  }
  analytics().logEvent("SpringJump_Regain_ByAd");
}

// Also turns the button back on, which undoes the switch-off in HandleAdDisplay.
void SpringJumper::ResetJumpCount() {
  jumpCount = maxJumpsBeforeAd;
  UpdateJumpCounterUI();
  gadgets::setInteractable(springJumpButton, true);
}

void SpringJumper::UpdateJumpCounterUI() {
  if (Text* label = jumpCounterText.get()) label->text = gadgets::stockLabel(jumpCount);
}

}  // namespace qz
