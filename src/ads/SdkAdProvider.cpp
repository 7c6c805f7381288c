/*
 * Connects the provider interface to the ad SDK. begin() starts the SDK, or goes straight on if it
 * is already up, and setUpFormats then creates the banner views, subscribes to the events and
 * requests the first adverts. From there the close and display-failure events keep the full-screen
 * formats loaded, and end() undoes the subscriptions. Wishes for banner views are kept in
 * viewWanted_ and applied once the views exist.
 */
#include "ads/SdkAdProvider.h"

#include <utility>

#include "platform/services/log.h"

namespace qz {
namespace {

// Everything but Banner lands in slot 1, so full-screen formats must be turned away before this is
// called.
std::size_t viewIndex(AdFormat format) { return format == AdFormat::Banner ? 0 : 1; }

}  // namespace

// units_ reads settings_ after the move has filled it, which relies on settings_ being declared
// first. The choice of live or test units is copied here and stays fixed for this object's life.
SdkAdProvider::SdkAdProvider(AdSdk& sdk, AdSettings settings)
    : sdk_(sdk), settings_(std::move(settings)), units_(settings_.unitsInUse()) {}

SdkAdProvider::~SdkAdProvider() { end(); }

void SdkAdProvider::begin(std::function<void()> onRewardEarned) {
  // A repeated begin() is ignored, its callback included, until end() has run.
  if (begun_) return;
  begun_ = true;
  onRewardEarned_ = std::move(onRewardEarned);
  if (sdk_.isInitialized()) {
    setUpFormats();
    return;
  }
  // Subscribed before initialize() so that an answer arriving during that call is not missed.
  listen(sdk_.onSdkInitialized, [this] { setUpFormats(); });
  sdk_.initialize(settings_.sdkKey);
}

void SdkAdProvider::end() {
  // The handlers capture this object, so they must be gone before it is destroyed. The stored
  // functions refer to the SDK's own events, so the SDK has to outlive this provider.
  for (auto& unsubscribe : unsubscribers_) unsubscribe();
  unsubscribers_.clear();
  onRewardEarned_ = nullptr;
  begun_ = false;
  formatsReady_ = false;
}

void SdkAdProvider::setUpFormats() {
  // A second initialization report would otherwise subscribe every handler again and pay a reward
  // twice.
  if (formatsReady_) return;
  formatsReady_ = true;

  sdk_.createBanner(units_.bannerAdUnitId, settings_.bannerScreenPosition());
  sdk_.createMRec(units_.mrecAdUnitId, settings_.mrecScreenPosition());
  // Applies whatever setViewVisible recorded so far; a view nobody asked for is explicitly hidden.
  applyView(AdFormat::Banner);
  applyView(AdFormat::MRec);

  // The handlers are in place before the first loads are requested below.
  reloadOnClose(AdFormat::Interstitial);
  reloadOnClose(AdFormat::Rewarded);
  reloadOnClose(AdFormat::AppOpen);
  listen(sdk_.events(AdFormat::Rewarded).onRewardReceived,
         [this](const std::string& unit, const AdReward&, const AdInfo&) {
           // The event belongs to the format, not to one unit, so rewards from other units are
           // filtered out.
           if (unit == units_.RewardadUnitId && onRewardEarned_) onRewardEarned_();
         });

  load(AdFormat::Interstitial);
  load(AdFormat::Rewarded);
  load(AdFormat::AppOpen);
}

void SdkAdProvider::reloadOnClose(AdFormat format) {
  AdFormatEvents& events = sdk_.events(format);
  listen(events.onAdHidden, [this, format](const std::string& unit, const AdInfo&) {
    if (unit == unitOf(format)) load(format);
  });
  // An advert that fails to display also needs a successor, since no load is requested at show
  // time.
  listen(events.onAdDisplayFailed, [this, format](const std::string& unit, const AdError&, const AdInfo&) {
    if (unit == unitOf(format)) load(format);
  });
}

const std::string& SdkAdProvider::unitOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return units_.bannerAdUnitId;
    case AdFormat::MRec: return units_.mrecAdUnitId;
    case AdFormat::Interstitial: return units_.InterstitialadUnitId;
    case AdFormat::Rewarded: return units_.RewardadUnitId;
    case AdFormat::AppOpen: return units_.AppOpenAdUnitId;
  }
  // Reached only by a value outside the enumeration.
  return units_.bannerAdUnitId;
}

bool SdkAdProvider::isReady(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial: return sdk_.isInterstitialReady(unitOf(format));
    case AdFormat::Rewarded: return sdk_.isRewardedAdReady(unitOf(format));
    case AdFormat::AppOpen: return sdk_.isAppOpenAdReady(unitOf(format));
    case AdFormat::Banner:
    case AdFormat::MRec: break;
  }
  return false;
}

// Passes the request on without checking isReady; that question is left to the caller.
void SdkAdProvider::show(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: sdk_.showInterstitial(unitOf(format)); return;
    case AdFormat::Rewarded: sdk_.showRewardedAd(unitOf(format)); return;
    case AdFormat::AppOpen: sdk_.showAppOpenAd(unitOf(format)); return;
    case AdFormat::Banner:
    case AdFormat::MRec: break;
  }
  Log::error("ads: {} is a banner view; use setViewVisible to show it", toString(format));
}

void SdkAdProvider::load(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: sdk_.loadInterstitial(unitOf(format)); return;
    case AdFormat::Rewarded: sdk_.loadRewardedAd(unitOf(format)); return;
    case AdFormat::AppOpen: sdk_.loadAppOpenAd(unitOf(format)); return;
    case AdFormat::Banner:
    case AdFormat::MRec: break;
  }
  Log::error("ads: {} is a banner view; it loads its own adverts", toString(format));
}

void SdkAdProvider::setViewVisible(AdFormat format, bool visible) {
  if (isFullScreen(format)) {
    Log::error("ads: {} is not a banner view", toString(format));
    return;
  }
  // Recorded even before the SDK is up: asking for the MRec early sets slot 1, and setUpFormats
  // shows it later.
  viewWanted_[viewIndex(format)] = visible;
  if (formatsReady_) applyView(format);
}

void SdkAdProvider::applyView(AdFormat format) {
  const bool visible = viewWanted_[viewIndex(format)];
  const std::string& unit = unitOf(format);
  if (format == AdFormat::Banner) {
    visible ? sdk_.showBanner(unit) : sdk_.hideBanner(unit);
  } else {
    visible ? sdk_.showMRec(unit) : sdk_.hideMRec(unit);
  }
}

}  // namespace qz
