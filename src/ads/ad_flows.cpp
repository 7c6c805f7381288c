/*
 * Requests the interstitial first and checks the timer second. The steps are independent: without
 * an ad service the timer is still checked, and a null result means only that no timer was found.
 */
#include "ads/ad_flows.h"

#include "platform/engine/world.h"

namespace qz {

TimerScriptAD* checkSceneInterstitial(const World& world) {
  TimerScriptAD* timer = world.findObjectOfType<TimerScriptAD>();
  if (timer) timer->checkInterstitial();
  return timer;
}

TimerScriptAD* showInterstitialAndCheckTimer(const World& world) {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->ShowInterstitial();
  return checkSceneInterstitial(world);
}

}  // namespace qz
