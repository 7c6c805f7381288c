/*
 * Runs one showing of the overlay: onEnable empties the bar and rearms the advert step, update
 * fills the bar, and deactivating the object ends the showing, so the next activation starts from
 * zero.
 */
#include "ads/FakeScreen.h"

#include "ads/AdMediation_Handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(FakeScreen) { FakeScreen::describe(t); }

void FakeScreen::describe(TypeBuilder<FakeScreen>& t) {
  t.field("fillBar", &FakeScreen::fillBar);
  t.field("oneTime", &FakeScreen::oneTime);
  t.method("HandleAdActions", &FakeScreen::HandleAdActions);
}

void FakeScreen::onEnable() {
  timerScript = world().findObjectOfType<TimerScriptAD>();
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->showingMRECBanner();
  if (Image* bar = fillBar.get()) bar->setFillAmount(0.f);
  oneTime = false;
}

void FakeScreen::update() {
  Image* bar = fillBar.get();
  if (!bar) return;  // scenes configure the bar; without one the overlay just stays
  // At 0.2 per second of game time, a 0.5 s frame adds 0.1, and the threshold is passed after
  // about 4 s.
  if (bar->fillAmount() < 1.f) bar->setFillAmount(bar->fillAmount() + world().deltaTime() * fillSpeed);
  // Tested before the hide below, so a long frame that takes the bar from 0.7 straight to 1 still
  // runs the advert step.
  if (bar->fillAmount() > fillThreshold && !oneTime) {
    HandleAdActions();
    oneTime = true;
  }
  if (bar->fillAmount() >= 1.f) gameObject().setActive(false);
}

void FakeScreen::HandleAdActions() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) {
    ads->ShowInterstitial();
    Prefs::setInt(loadInterstitialKey, 5);
    Prefs::setInt(adMoreKey, 1);
    ads->hidingMRECBanner();
  }
  // Outside the block above: the timer is checked even when there is no ad service.
  if (TimerScriptAD* timer = timerScript.get()) timer->checkInterstitial();
}

}  // namespace qz
