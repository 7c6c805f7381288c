/*
 * Adjusts the countdown and the flags when other screens report an advert, a mission or a closed
 * panel. checkInterstitial is the shared step: simpleClosed builds on it, and closePanel builds on
 * simpleClosed. Nothing here counts myFloat down or reads it to show an advert.
 */
#include "ads/TimerScriptAD.h"

#include "ads/AdMediation_Handler.h"
#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(TimerScriptAD) { TimerScriptAD::describe(t); }

void TimerScriptAD::describe(TypeBuilder<TimerScriptAD>& t) {
  t.field("adObject", &TimerScriptAD::adObject);
  t.field("myFloat", &TimerScriptAD::myFloat);
  t.field("showAD", &TimerScriptAD::showAD);
  t.field("missionStart", &TimerScriptAD::missionStart);
  t.field("panelActive", &TimerScriptAD::panelActive);
  t.method("checkInterstitial", &TimerScriptAD::checkInterstitial);
  t.method("startMission", &TimerScriptAD::startMission);
  t.method("missionCompleted", &TimerScriptAD::missionCompleted);
  t.method("simpleClosed", &TimerScriptAD::simpleClosed);
  t.method("closePanel", &TimerScriptAD::closePanel);
  t.method("afterRateUs", &TimerScriptAD::afterRateUs);
}

void TimerScriptAD::checkInterstitial() {
  hideWarning();
  // Pushes an advert that is close back to the full 45 s: 20 becomes 45, while 21 is left alone.
  if (myFloat <= 20.f) myFloat = 45.f;
}

// Only a countdown below 15 is extended: 10 becomes 50, while 15 stays 15.
void TimerScriptAD::startMission() {
  missionStart = true;
  // A mission needs time to play out before the next advert is due.
  if (myFloat < 15.f) myFloat += 40.f;
}

void TimerScriptAD::missionCompleted() { missionStart = false; }

void TimerScriptAD::simpleClosed() {
  checkInterstitial();
  hideWarning();
  // Resumes a game that was paused while the panel was open.
  world().setTimeScale(1.f);
}

// Like simpleClosed, with an interstitial requested first if there is an ad service.
void TimerScriptAD::closePanel() {
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->ShowInterstitial();
  simpleClosed();
}

// Restarts the countdown whatever its value, unlike checkInterstitial, and withdraws an advert
// that was due.
void TimerScriptAD::afterRateUs() {
  myFloat = 45.f;
  showAD = false;
}

void TimerScriptAD::hideWarning() {
  // Scenes configure the panel; one without it just has nothing to hide.
  if (GameObject* panel = adObject.get()) panel->setActive(false);
}

}  // namespace qz
