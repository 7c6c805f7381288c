#pragma once
// The steps that the screens' advert buttons share. Each is skipped when its part (the ad
// service, or the scene's interstitial timer) is missing.
#include <memory>

#include "ads/AdMediation_Handler.h"
#include "ads/TimerScriptAD.h"
#include "platform/engine/ref.h"
#include "platform/services/log.h"

namespace qz {

class World;

// Tells the scene's interstitial timer that an advert flow ran; returns the timer, if any.
TimerScriptAD* checkSceneInterstitial(const World& world);

// An interstitial now, then the timer check above.
TimerScriptAD* showInterstitialAndCheckTimer(const World& world);

// A rewarded video whose reward calls `onReward` on `self`, if `self` still exists by then.
// False when there is no ad service to ask.
template <typename C>
bool showRewardedAdFor(C& self, void (C::*onReward)()) {
  AdMediation_Handler* ads = AdMediation_Handler::Instance.get();
  if (!ads) return false;
  ads->ShowRewardedAd([target = Ref<C>(&self), onReward] {
    if (C* c = target.get()) (c->*onReward)();
  });
  return true;
}

// The same, but the reward is paid at most once for the video, however often the network
// reports it earned; a repeat report writes one log line and pays nothing.
template <typename C>
bool showRewardedAdOnce(C& self, void (C::*onReward)()) {
  AdMediation_Handler* ads = AdMediation_Handler::Instance.get();
  if (!ads) return false;
  ads->ShowRewardedAd([target = Ref<C>(&self), onReward, paid = std::make_shared<bool>(false)] {
    if (*paid) {
      Log::warning("ads: the video's reward was reported again; paid once only");
      return;
    }
    *paid = true;
    if (C* c = target.get()) (c->*onReward)();
  });
  return true;
}

}  // namespace qz
