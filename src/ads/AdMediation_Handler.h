#pragma once
// The ad service: the one object every screen asks for adverts. It lives from the splash scene
// to the end of the process; a copy arriving with a later scene destroys itself at once.
//
// Callers test the instance for presence before each call and skip the call when it is missing:
//   if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->ShowInterstitial();
// No request blocks, returns a result or reports that no advert was ready.
#include <memory>

#include "ads/AdProvider.h"
#include "ads/RewardUserDelegate.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class AdMediation_Handler : public Component {
 public:
  // The single instance; missing until the splash scene creates it (and in scenes run alone).
  static Ref<AdMediation_Handler> Instance;
  // Callback of the rewarded video shown most recently; replaced only when a video is shown.
  static RewardUserDelegate NotifyReward;

  // A full-screen advert (interstitial or rewarded) has been shown through this service.
  bool AdShowing = false;

  AdMediation_Handler();
  ~AdMediation_Handler() override;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // ---- the contract ----
  void ShowInterstitial();
  void ShowRewardedAd(RewardUserDelegate _delegate);
  void showingBanner();
  void hidingBanner();
  void showingMRECBanner();
  void hidingMRECBanner();
  void showAppOpen_IfReady();
  void WatchReward();

  // Swaps the provider that talks to the SDK (the full ad manager, or a test double). The new one
  // is started at once when this service has already started.
  void setProvider(std::unique_ptr<AdProvider> provider);
  AdProvider* provider() const { return provider_.get(); }

  static void describe(TypeBuilder<AdMediation_Handler>& t);

 private:
  static void rewardDone();
  void onRewardEarned();
  bool isTheInstance() const { return Instance.get() == this; }

  std::unique_ptr<AdProvider> provider_;
  bool begun_ = false;
};

}  // namespace qz
