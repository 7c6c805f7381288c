#pragma once
// The ad service: the one object every screen asks for adverts. It lives from the splash scene
// to the end of the process; a copy arriving with a later scene destroys itself at once.
//
// Callers test the instance for presence before each call and skip the call when it is missing:
//   if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->ShowInterstitial();
// No request blocks, returns a result or reports that no advert was ready.
//
// Inside, it starts the mediation SDK (and asks for consent), sets up the five formats once the
// SDK is up, keeps an interstitial and a rewarded video loading (failed loads retried after
// 2, 4, 8 ... 64 s), asks for an app-open advert on each return to the foreground that did not
// come back from one of its own full-screen adverts, and reports every paid impression to
// analytics and attribution. It is the only game code that talks to the SDK.
#include <array>
#include <memory>
#include <string>

#include "ads/AdProvider.h"
#include "ads/AdSettings.h"
#include "ads/AdUnitId.h"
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

  // Settings, from the AdSettings resource when the component is created.
  bool testAD = false;
  std::string bannerPosition = "top-left";
  std::string MediumRectanglePosition = "top-left";
  AdUnitId AndroidAdnex_ID;  // live units
  AdUnitId TestAdnex_ID;     // test units
  AdUnitId adMediationID;    // the units in use

  // An interstitial or rewarded video was shown since the app last came back to the foreground.
  bool AdShowing = false;
  int retryAttempt = 0;         // consecutive failed interstitial loads
  int Reward_retryAttempt = 0;  // consecutive failed rewarded-video loads
  int banner_imppCount = 0;
  int rewarded_imppCount = 0;
  int appOpen_imppCount = 0;
  int interstitial_imppCount = 0;
  int MREC_imppCount = 0;

  AdMediation_Handler();
  ~AdMediation_Handler() override;

  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;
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

  // ---- the service's own steps ----
  void InitializeBannerAds();
  void InitializeMRecAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitilializedAppOpenAD();
  void LoadAppOpen();
  void ShowAppOpen();
  static void rewardDone();
  void OnAppOpenDismissedEvent();

  // Seconds before the next reload after `attempts` failed loads in a row: 2, 4, ... 64.
  static float retryDelay(int attempts);
  const AdSettings& settings() const { return settings_; }

  // A stand-in for the SDK, for tests of the screens that only care which requests were made:
  // with one set, the service asks it instead of the SDK (one show per request, no revenue).
  void setProvider(std::unique_ptr<AdProvider> provider);
  AdProvider* provider() const { return provider_.get(); }

  static void describe(TypeBuilder<AdMediation_Handler>& t);

 private:
  void LoadInterstitial();
  void LoadRewardedAd();
  void onSdkStarted();
  void listenLoadCycle(AdFormat format, int AdMediation_Handler::*attempts, const char* reloadName,
                       void (AdMediation_Handler::*reload)());
  void listenRevenue(AdFormat format);
  void initializeView(AdFormat format);
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData);
  void reportImpression(AdFormat format, const AdInfo& impressionData);
  void onRewardEarned();

  // The SDK primitives, through the stand-in when there is one.
  bool isReady(AdFormat format) const;
  void present(AdFormat format);
  void setView(AdFormat format, bool visible);
  const std::string& unitOf(AdFormat format) const;

  // Subscribes to an SDK event for the life of this service.
  template <typename E, typename H>
  void listen(E& event, H handler) {
    const auto id = event.subscribe(std::move(handler));
    unsubscribers_.push_back([&event, id] { event.unsubscribe(id); });
  }
  void unsubscribeAll();
  bool isTheInstance() const { return Instance.get() == this; }

  AdSettings settings_;
  std::unique_ptr<AdProvider> provider_;
  std::vector<std::function<void()>> unsubscribers_;
  bool begun_ = false;
  bool formatsReady_ = false;
  std::array<bool, 2> viewWanted_{};  // banner, medium rectangle
};

}  // namespace qz
