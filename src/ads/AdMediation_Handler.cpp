/*
 * Runs the adverts of the whole game from one persistent component, either through the mediation
 * SDK or through a replacement provider that takes over every load, show and view call. Control
 * starts in awake, which claims the instance and picks the ad units, then start brings up the SDK,
 * whose ready event sets up the formats. From then on SDK events drive the work: loads are
 * repeated, rewards are passed to the stored callback and paid impressions go to analytics and
 * attribution. Requests from screens meet those events through a few shared flags, the unit ids
 * and the stored callback.
 */
#include "ads/AdMediation_Handler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/log.h"

namespace qz {
namespace {

// The placement name every format is shown and reported under.
constexpr const char* kPlacement = "«placement»";

// Per format: the attribution code and the two log lines of a paid impression.
struct ImpressionReport {
  int adType;
  const char* paid;
  const char* recorded;
};

// AppOpen leaves the switch and takes the final return, so any value without its own case is also
// reported with code 0 and the app-open texts.
ImpressionReport reportOf(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return {5, "Banner ad revenue paid", "Banner ad record an impression"};
    case AdFormat::MRec: return {10, "Medium Rectangle ad revenue paid", "Medium Rectangle ad record an impression"};
    case AdFormat::Interstitial: return {3, "Interstitial ad revenue paid", "Interstitial ad record an impression"};
    case AdFormat::Rewarded: return {1, "Rewarded ad revenue paid", "Rewarded ad record an impression"};
    case AdFormat::AppOpen: break;
  }
  return {0, "AppOpen ad revenue paid", "AppOpen ad record an impression"};
}

}  // namespace

Ref<AdMediation_Handler> AdMediation_Handler::Instance;
RewardUserDelegate AdMediation_Handler::NotifyReward;

QZ_DESCRIBE(AdMediation_Handler) { AdMediation_Handler::describe(t); }

void AdMediation_Handler::describe(TypeBuilder<AdMediation_Handler>& t) {
  t.field("AdShowing", &AdMediation_Handler::AdShowing);
  t.field("retryAttempt", &AdMediation_Handler::retryAttempt);
  t.field("Reward_retryAttempt", &AdMediation_Handler::Reward_retryAttempt);
  t.field("banner_imppCount", &AdMediation_Handler::banner_imppCount);
  t.field("rewarded_imppCount", &AdMediation_Handler::rewarded_imppCount);
  t.field("appOpen_imppCount", &AdMediation_Handler::appOpen_imppCount);
  t.field("interstitial_imppCount", &AdMediation_Handler::interstitial_imppCount);
  t.field("MREC_imppCount", &AdMediation_Handler::MREC_imppCount);
  t.method("ShowInterstitial", &AdMediation_Handler::ShowInterstitial);
  t.method("showingBanner", &AdMediation_Handler::showingBanner);
  t.method("hidingBanner", &AdMediation_Handler::hidingBanner);
  t.method("showingMRECBanner", &AdMediation_Handler::showingMRECBanner);
  t.method("hidingMRECBanner", &AdMediation_Handler::hidingMRECBanner);
  t.method("showAppOpen_IfReady", &AdMediation_Handler::showAppOpen_IfReady);
  t.method("WatchReward", &AdMediation_Handler::WatchReward);
  // Reloads are delayed calls by name.
  t.method("LoadInterstitial", &AdMediation_Handler::LoadInterstitial);
  t.method("LoadRewardedAd", &AdMediation_Handler::LoadRewardedAd);
}

AdMediation_Handler::AdMediation_Handler() = default;

// Covers destruction without onDestroy; after onDestroy the list is already empty and this does
// nothing. The handlers capture this, so none may stay subscribed once the object is gone.
AdMediation_Handler::~AdMediation_Handler() { unsubscribeAll(); }

// Doubles with each failure and levels off: 1 attempt gives 2 s, 3 give 8 s, and 6 or more give 64
// s. The clamp also keeps the shift in range however long the failures go on; 0 or a negative
// count gives 1 s.
float AdMediation_Handler::retryDelay(int attempts) {
  return float(1 << std::clamp(attempts, 0, 6));
}

void AdMediation_Handler::awake() {
  if (Instance && !isTheInstance()) {
    // The splash scene's service is already running: this copy takes no part.
    world().destroy(&gameObject());
    // Leaving before Instance is assigned matters: start, onApplicationPause and onDestroy all
    // test isTheInstance, so a copy neither starts the SDK nor clears the running service's
    // reference.
    return;
  }
  Instance = this;
  world().dontDestroyOnLoad(&gameObject());

  settings_ = AdSettings::load();
  testAD = settings_.testAD;
  bannerPosition = settings_.bannerPosition;
  MediumRectanglePosition = settings_.MediumRectanglePosition;
  AndroidAdnex_ID = settings_.AndroidAdnex_ID;
  TestAdnex_ID = settings_.TestAdnex_ID;
  // The choice between test and live units is made once, here. Shows, readiness checks and event
  // filters read adMediationID, so changing testAD later does not switch units.
  adMediationID = testAD ? TestAdnex_ID : AndroidAdnex_ID;
  if (settings_.appOpenUnitId != adMediationID.AppOpenAdUnitId)
    Log::warning("ads: app-open adverts load for '{}' but are shown for '{}'; none will be ready",
                 settings_.appOpenUnitId, adMediationID.AppOpenAdUnitId);
}

void AdMediation_Handler::start() {
  // begun_ lets the start-up run once; it also tells setProvider and onDestroy whether a provider
  // has been begun and so needs an end.
  if (!isTheInstance() || begun_) return;
  begun_ = true;
  // With a provider set, the SDK is neither initialised nor asked for consent here; the reward
  // callback is the provider's only way back into this class.
  if (provider_) {
    provider_->begin([this] { onRewardEarned(); });
    return;
  }
  AdSdk& sdk = adSdk();
  if (sdk.isInitialized()) {
    // The SDK outlives a restarted game within one process: it is up already.
    onSdkStarted();
  } else {
    // Subscribed before initialize is called, so the ready event cannot fire unheard even if it
    // comes during that call.
    listen(sdk.onSdkInitialized, [this] { onSdkStarted(); });
    sdk.initialize(settings_.sdkKey);
  }
  // Once per launch: the service starts once and lives for the process.
  if (!sdk.hasUserConsent()) sdk.showConsentDialog();
}

void AdMediation_Handler::onApplicationPause(bool paused) {
  // Only the return to the foreground is of interest; going to the background leaves AdShowing as
  // it was, so the return can still see it.
  if (paused || !isTheInstance()) return;
  // Back from one of our own full-screen adverts: no app-open advert on top of it.
  const bool wasShowing = AdShowing;
  // Cleared on each return, so one full-screen advert suppresses one app-open request: the next
  // return without a new advert asks again.
  AdShowing = false;
  if (!wasShowing) ShowAppOpen();
}

void AdMediation_Handler::onDestroy() {
  // SDK handlers go first, so no event can reach the object while the provider is ended and the
  // instance reference is released.
  unsubscribeAll();
  if (provider_ && begun_) provider_->end();
  begun_ = false;
  if (isTheInstance()) Instance.reset();
}

// May be called before or after start. The old provider is ended and the SDK subscriptions dropped
// before the new one takes over, so two sources never report rewards side by side. Before start,
// the provider is only stored and start begins it.
void AdMediation_Handler::setProvider(std::unique_ptr<AdProvider> provider) {
  if (provider_ && begun_) provider_->end();
  unsubscribeAll();
  provider_ = std::move(provider);
  if (provider_ && begun_) provider_->begin([this] { onRewardEarned(); });
}

// Each entry holds a reference to its event and the id of one subscription, so the events must
// still exist when this runs. Clearing the list makes a second call harmless.
void AdMediation_Handler::unsubscribeAll() {
  for (auto& unsubscribe : unsubscribers_) unsubscribe();
  unsubscribers_.clear();
  formatsReady_ = false;
}

// ---- start-up ----

void AdMediation_Handler::onSdkStarted() {
  // A repeated ready event would otherwise subscribe every handler twice and count each impression
  // double; with a provider in place the SDK formats are not set up at all.
  if (formatsReady_ || provider_) return;
  // Set before the formats are initialised because initializeView calls setView, which only
  // records the wish while this flag is false.
  formatsReady_ = true;
  LoadAppOpen();
  InitilializedAppOpenAD();
  InitializeBannerAds();
  InitializeMRecAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void AdMediation_Handler::InitilializedAppOpenAD() {
  AdFormatEvents& e = adSdk().events(AdFormat::AppOpen);
  listen(e.onAdLoaded, [](const std::string&, const AdInfo&) {});
  listen(e.onAdHidden, [this](const std::string&, const AdInfo&) { OnAppOpenDismissedEvent(); });
  listenRevenue(AdFormat::AppOpen);
  // ShowAppOpen, used on return to the foreground, does not hide the banner itself, so it is
  // hidden when the advert actually appears.
  listen(e.onAdDisplayed, [this](const std::string&, const AdInfo&) { hidingBanner(); });
  listen(e.onAdHidden, [this](const std::string&, const AdInfo&) { showingBanner(); });
}

void AdMediation_Handler::InitializeBannerAds() { initializeView(AdFormat::Banner); }
void AdMediation_Handler::InitializeMRecAds() { initializeView(AdFormat::MRec); }

void AdMediation_Handler::initializeView(AdFormat format) {
  AdSdk& sdk = adSdk();
  const std::string& unit = unitOf(format);
  if (format == AdFormat::Banner) {
    sdk.createBanner(unit, settings_.bannerScreenPosition());
    sdk.setBannerPlacement(unit, kPlacement);
  } else {
    sdk.createMRec(unit, settings_.mrecScreenPosition());
    sdk.setMRecPlacement(unit, kPlacement);
  }
  // Created hidden; shown now only if a screen asked for it before the SDK was up.
  if (viewWanted_[format == AdFormat::Banner ? 0 : 1]) setView(format, true);
  listenRevenue(format);
}

void AdMediation_Handler::InitializeInterstitialAds() {
  listenLoadCycle(AdFormat::Interstitial, &AdMediation_Handler::retryAttempt, "LoadInterstitial",
                  &AdMediation_Handler::LoadInterstitial);
  listenRevenue(AdFormat::Interstitial);
  // The first load comes after the subscriptions, so its success or failure already enters the
  // retry cycle.
  LoadInterstitial();
}

void AdMediation_Handler::InitializeRewardedAds() {
  listenLoadCycle(AdFormat::Rewarded, &AdMediation_Handler::Reward_retryAttempt, "LoadRewardedAd",
                  &AdMediation_Handler::LoadRewardedAd);
  listen(adSdk().events(AdFormat::Rewarded).onRewardReceived,
         [this](const std::string& u, const AdReward&, const AdInfo&) {
           // Goes through the same onRewardEarned as a provider's reward, so callers see no
           // difference between the two sources.
           if (u == adMediationID.RewardadUnitId) onRewardEarned();
         });
  listenRevenue(AdFormat::Rewarded);
  LoadRewardedAd();
}

// Shared by interstitial and rewarded video; the member pointers select which failure counter and
// which load method belong to the format. The reload is passed twice because the delayed call
// needs a name, which must match one registered in describe, while the immediate call uses the
// pointer.
void AdMediation_Handler::listenLoadCycle(AdFormat format, int AdMediation_Handler::*attempts, const char* reloadName,
                                          void (AdMediation_Handler::*reload)()) {
  AdFormatEvents& e = adSdk().events(format);
  // Compares with the unit in use when the event arrives, so events of other units neither touch
  // the counter nor start a load.
  auto ours = [this, format](const std::string& u) { return u == unitOf(format); };
  listen(e.onAdLoaded, [this, ours, attempts](const std::string& u, const AdInfo&) {
    if (ours(u)) this->*attempts = 0;
  });
  listen(e.onAdLoadFailed, [this, ours, attempts, reloadName](const std::string& u, const AdError&) {
    if (!ours(u)) return;
    // Counted before the delay is computed, so the first failure waits 2 s and the second 4 s; a
    // successful load sets the count back to 0.
    ++(this->*attempts);
    invoke(reloadName, retryDelay(this->*attempts));
  });
  // A failed display or a closed advert: the next one is loaded at once.
  listen(e.onAdDisplayFailed, [this, ours, reload](const std::string& u, const AdError&, const AdInfo&) {
    if (ours(u)) (this->*reload)();
  });
  listen(e.onAdHidden, [this, ours, reload](const std::string& u, const AdInfo&) {
    if (ours(u)) (this->*reload)();
  });
}

void AdMediation_Handler::listenRevenue(AdFormat format) {
  // Analytics first, then attribution, as subscribed.
  AdFormatEvents& e = adSdk().events(format);
  listen(e.onAdRevenuePaid, [this, format](const std::string& u, const AdInfo& info) {
    if (u == unitOf(format)) OnAdRevenuePaidEvent(u, info);
  });
  listen(e.onAdRevenuePaid, [this, format](const std::string& u, const AdInfo& info) {
    if (u == unitOf(format)) reportImpression(format, info);
  });
}

// ---- loads ----

void AdMediation_Handler::LoadInterstitial() {
  if (provider_) return provider_->load(AdFormat::Interstitial);
  adSdk().loadInterstitial(adMediationID.InterstitialadUnitId);
}

void AdMediation_Handler::LoadRewardedAd() {
  if (provider_) return provider_->load(AdFormat::Rewarded);
  adSdk().loadRewardedAd(adMediationID.RewardadUnitId);
}

void AdMediation_Handler::LoadAppOpen() {
  if (provider_) return provider_->load(AdFormat::AppOpen);
  adSdk().loadAppOpenAd(settings_.appOpenUnitId);
}

// ---- the contract ----

void AdMediation_Handler::ShowInterstitial() {
  // No load here when none is ready: the load cycle keeps one coming.
  if (!isReady(AdFormat::Interstitial)) return;
  // Set before the show call, so a pause and return caused by the advert already finds the flag
  // up.
  AdShowing = true;
  present(AdFormat::Interstitial);
}

void AdMediation_Handler::ShowRewardedAd(RewardUserDelegate _delegate) {
  // Without a video the caller's callback is neither stored nor run, and the previous one stays.
  if (!isReady(AdFormat::Rewarded)) return;
  // Stored before the video is presented, so a reward reported at any point of the show runs this
  // caller's callback and not the previous one.
  NotifyReward = std::move(_delegate);
  AdShowing = true;
  present(AdFormat::Rewarded);
}

void AdMediation_Handler::showingBanner() { setView(AdFormat::Banner, true); }
void AdMediation_Handler::hidingBanner() { setView(AdFormat::Banner, false); }
void AdMediation_Handler::showingMRECBanner() { setView(AdFormat::MRec, true); }
void AdMediation_Handler::hidingMRECBanner() { setView(AdFormat::MRec, false); }

void AdMediation_Handler::showAppOpen_IfReady() {
  if (isReady(AdFormat::AppOpen)) {
    hidingBanner();
    if (provider_) return provider_->show(AdFormat::AppOpen);
    adSdk().showAppOpenAd(adMediationID.AppOpenAdUnitId);
  } else {
    // This request ends with the load; nothing shows the advert once it arrives, so a later
    // request has to do that.
    LoadAppOpen();
  }
}

void AdMediation_Handler::ShowAppOpen() {
  if (provider_) return provider_->show(AdFormat::AppOpen);
  adSdk().showAppOpenAd(adMediationID.AppOpenAdUnitId);
}

void AdMediation_Handler::WatchReward() { ShowRewardedAd(&AdMediation_Handler::rewardDone); }

// ---- handlers ----

void AdMediation_Handler::rewardDone() { Log::error("rewardCompleted"); }

void AdMediation_Handler::OnAppOpenDismissedEvent() {
  showingBanner();
  LoadAppOpen();
}

void AdMediation_Handler::onRewardEarned() {
  // Run a copy: the callback may start another video, which replaces NotifyReward.
  RewardUserDelegate reward = NotifyReward;
  // Empty until a video has been shown with a callback, or when the caller passed an empty one;
  // the reward is then dropped quietly.
  if (reward) reward();
}

void AdMediation_Handler::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
  (void)adUnitId;  // the impression carries its own unit id
  analytics().logEvent("impressionCall");
  analytics().logEvent("ad_impression", {{"ad_platform", settings_.mediationPlatform},
                                         {"ad_source", impressionData.networkName},
                                         {"ad_unit_name", impressionData.adUnitId},
                                         {"ad_format", std::string(toString(impressionData.format))},
                                         {"value", impressionData.revenue},
                                         {"currency", std::string("USD")}});
}

// Runs once per paid impression of the format's own unit. The counter is raised before logging, so
// the first banner line ends in "impression1".
void AdMediation_Handler::reportImpression(AdFormat format, const AdInfo& impressionData) {
  // Indexed by the numeric value of the format, so the order here must follow the order of
  // AdFormat; reordering the enum or adding a format means changing this list too.
  int* counters[] = {&banner_imppCount, &MREC_imppCount, &interstitial_imppCount, &rewarded_imppCount,
                     &appOpen_imppCount};
  int& counter = *counters[static_cast<std::size_t>(format)];
  ++counter;
  const ImpressionReport report = reportOf(format);
  Log::debug("{}", report.paid);
  Log::debug("{}{}", report.recorded, counter);
  AdImpressionRecord record;
  record.network = impressionData.networkName;
  record.mediationPlatform = settings_.mediationPlatformShort;
  record.adId = impressionData.adUnitId;
  record.adType = report.adType;
  // Revenue is for one impression and eCPM is per thousand, so 0.002 becomes 2.0.
  record.ecpm = impressionData.revenue * 1000.0;
  record.currency = "USD";
  record.rendered = true;
  attribution().trackAdRevenue(record);
}

// ---- SDK primitives ----

const std::string& AdMediation_Handler::unitOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return adMediationID.bannerAdUnitId;
    case AdFormat::MRec: return adMediationID.mrecAdUnitId;
    case AdFormat::Interstitial: return adMediationID.InterstitialadUnitId;
    case AdFormat::Rewarded: return adMediationID.RewardadUnitId;
    case AdFormat::AppOpen: break;
  }
  return adMediationID.AppOpenAdUnitId;
}

bool AdMediation_Handler::isReady(AdFormat format) const {
  if (provider_) return provider_->isReady(format);
  const AdSdk& sdk = adSdk();
  switch (format) {
    case AdFormat::Interstitial: return sdk.isInterstitialReady(unitOf(format));
    case AdFormat::Rewarded: return sdk.isRewardedAdReady(unitOf(format));
    case AdFormat::AppOpen: return sdk.isAppOpenAdReady(unitOf(format));
    case AdFormat::Banner:
    case AdFormat::MRec: break;
  }
  return false;
}

// Handles only interstitial and rewarded video on the SDK path; app-open adverts have their own
// show calls, and other formats fall through without effect. Callers check isReady first.
void AdMediation_Handler::present(AdFormat format) {
  if (provider_) return provider_->show(format);
  // Asked twice, without and then with the placement; what a second ask does is the SDK's call.
  AdSdk& sdk = adSdk();
  const std::string& unit = unitOf(format);
  if (format == AdFormat::Interstitial) {
    sdk.showInterstitial(unit);
    sdk.showInterstitial(unit, kPlacement);
  } else if (format == AdFormat::Rewarded) {
    sdk.showRewardedAd(unit);
    sdk.showRewardedAd(unit, kPlacement);
  }
}

void AdMediation_Handler::setView(AdFormat format, bool visible) {
  if (provider_) return provider_->setViewVisible(format, visible);
  // Before the SDK has made the views, the wish is kept and applied when it does.
  viewWanted_[format == AdFormat::Banner ? 0 : 1] = visible;
  // Until the views exist only the last wish counts: a show followed by a hide before the SDK is
  // up leaves false, and the banner is created without being shown.
  if (!formatsReady_) return;
  AdSdk& sdk = adSdk();
  const std::string& unit = unitOf(format);
  if (format == AdFormat::Banner)
    visible ? sdk.showBanner(unit) : sdk.hideBanner(unit);
  else
    visible ? sdk.showMRec(unit) : sdk.hideMRec(unit);
}

}  // namespace qz
