#include "ads/AdMediation_Handler.h"

#include <utility>

#include "ads/AdSettings.h"
#include "ads/SdkAdProvider.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"

namespace qz {

Ref<AdMediation_Handler> AdMediation_Handler::Instance;
RewardUserDelegate AdMediation_Handler::NotifyReward;

QZ_DESCRIBE(AdMediation_Handler) { AdMediation_Handler::describe(t); }

void AdMediation_Handler::describe(TypeBuilder<AdMediation_Handler>& t) {
  t.method("ShowInterstitial", &AdMediation_Handler::ShowInterstitial);
  t.method("showingBanner", &AdMediation_Handler::showingBanner);
  t.method("hidingBanner", &AdMediation_Handler::hidingBanner);
  t.method("showingMRECBanner", &AdMediation_Handler::showingMRECBanner);
  t.method("hidingMRECBanner", &AdMediation_Handler::hidingMRECBanner);
  t.method("showAppOpen_IfReady", &AdMediation_Handler::showAppOpen_IfReady);
  t.method("WatchReward", &AdMediation_Handler::WatchReward);
}

AdMediation_Handler::AdMediation_Handler() = default;

AdMediation_Handler::~AdMediation_Handler() {
  if (provider_ && begun_) provider_->end();
}

void AdMediation_Handler::awake() {
  if (Instance && !isTheInstance()) {
    // The splash scene's service is already running: this copy takes no part.
    world().destroy(&gameObject());
    return;
  }
  Instance = this;
  world().dontDestroyOnLoad(&gameObject());
  if (!provider_) provider_ = std::make_unique<SdkAdProvider>(adSdk(), AdSettings::load());
}

void AdMediation_Handler::start() {
  if (!isTheInstance() || begun_) return;
  begun_ = true;
  provider_->begin([this] { onRewardEarned(); });
}

void AdMediation_Handler::onDestroy() {
  if (provider_ && begun_) provider_->end();
  begun_ = false;
  if (isTheInstance()) Instance.reset();
}

void AdMediation_Handler::setProvider(std::unique_ptr<AdProvider> provider) {
  if (provider_ && begun_) provider_->end();
  provider_ = std::move(provider);
  if (provider_ && begun_) provider_->begin([this] { onRewardEarned(); });
}

// ---- the contract ----

void AdMediation_Handler::ShowInterstitial() {
  if (!provider_ || !provider_->isReady(AdFormat::Interstitial)) return;
  AdShowing = true;
  provider_->show(AdFormat::Interstitial);
}

void AdMediation_Handler::ShowRewardedAd(RewardUserDelegate _delegate) {
  // Without a video the caller's callback is neither stored nor run, and the previous one stays.
  if (!provider_ || !provider_->isReady(AdFormat::Rewarded)) return;
  NotifyReward = std::move(_delegate);
  AdShowing = true;
  provider_->show(AdFormat::Rewarded);
}

void AdMediation_Handler::showingBanner() {
  if (provider_) provider_->setViewVisible(AdFormat::Banner, true);
}

void AdMediation_Handler::hidingBanner() {
  if (provider_) provider_->setViewVisible(AdFormat::Banner, false);
}

void AdMediation_Handler::showingMRECBanner() {
  if (provider_) provider_->setViewVisible(AdFormat::MRec, true);
}

void AdMediation_Handler::hidingMRECBanner() {
  if (provider_) provider_->setViewVisible(AdFormat::MRec, false);
}

void AdMediation_Handler::showAppOpen_IfReady() {
  if (!provider_) return;
  if (provider_->isReady(AdFormat::AppOpen)) {
    hidingBanner();
    provider_->show(AdFormat::AppOpen);
  } else {
    provider_->load(AdFormat::AppOpen);
  }
}

void AdMediation_Handler::WatchReward() { ShowRewardedAd(&AdMediation_Handler::rewardDone); }

// ---- handlers ----

void AdMediation_Handler::rewardDone() { Log::error("rewardCompleted"); }

void AdMediation_Handler::onRewardEarned() {
  // Run a copy: the callback may start another video, which replaces NotifyReward.
  RewardUserDelegate reward = NotifyReward;
  if (reward) reward();
}

}  // namespace qz
