/*
 * Plays the part of an ad network inside the process: calls change the state of ad units, and the
 * events that report the outcome are queued and raised from pump(), so a caller never has an event
 * handler run inside its own call. A load settles when its queued answer runs, by the availability
 * set for its format at that moment. Full-screen adverts share one open slot, while banner and
 * MRec views are shown and hidden per unit and must be created first. Without a regular pump() no
 * load finishes and no event arrives.
 */
#include "platform/services/ad_network_sim.h"

#include "platform/services/log.h"

namespace qz {
namespace {

// The order must follow the values of Availability, since toString and parseAvailability convert
// between an index here and the enumerator directly.
constexpr std::array<std::string_view, 3> kAvailabilityNames = {"ready", "fail", "none"};

}  // namespace

// A value outside the table, a negative one included (the cast to size_t makes it huge), gives
// "unknown" instead of reading past the end.
std::string_view toString(Availability availability) {
  const auto i = static_cast<std::size_t>(availability);
  return i < kAvailabilityNames.size() ? kAvailabilityNames[i] : "unknown";
}

// The match is exact and case-sensitive, and `out` keeps its old value when nothing matches.
bool parseAvailability(std::string_view text, Availability& out) {
  for (std::size_t i = 0; i < kAvailabilityNames.size(); ++i) {
    if (kAvailabilityNames[i] == text) {
      out = static_cast<Availability>(i);
      return true;
    }
  }
  return false;
}

AdSdk& adSdk() { return SimulatedAdNetwork::instance(); }

SimulatedAdNetwork::SimulatedAdNetwork() { availability_.fill(Availability::Ready); }

SimulatedAdNetwork& SimulatedAdNetwork::instance() {
  static SimulatedAdNetwork network;
  return network;
}

// Listeners go first, then units, queue, settings and counters. pumpCount_ keeps running, which
// does no harm: it is only compared with the pump at which the open advert was shown, and that
// advert is dropped here.
void SimulatedAdNetwork::resetForTests() {
  unsubscribeAllEvents();
  units_.clear();
  queue_.clear();
  open_.reset();
  availability_.fill(Availability::Ready);
  shown_.fill(0);
  loadRequests_.fill(0);
  lastShown_.fill(std::nullopt);
  sdkKey_.clear();
  initializing_ = initialized_ = consent_ = false;
  consentDialogs_ = 0;
  autoComplete_ = false;
  autoCompletePumps_ = kDefaultAutoCompletePumps;
  // Tells a pump() that is delivering right now to stop: its batch has already left queue_, so
  // clearing the queue cannot reach it.
  ++generation_;
}

AdInfo SimulatedAdNetwork::makeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  AdInfo info;
  info.adUnitId = adUnitId;
  info.networkName = std::string(kNetworkName);
  info.placement = placement;
  info.format = format;
  info.countryCode = std::string(kCountryCode);
  return info;
}

// --- Start-up and consent ---

void SimulatedAdNetwork::initialize(std::string_view sdkKey) {
  if (initializing_ || initialized_) {
    Log::warning("ads: the ad network was started twice; the second start is ignored");
    return;
  }
  if (sdkKey.empty()) Log::error("ads: the ad network was started without an SDK key");
  sdkKey_ = std::string(sdkKey);
  initializing_ = true;
  // Both flags change before the event, so a handler already finds the network started. Until this
  // runs, initializing_ is what turns away a second start.
  post([this] {
    initializing_ = false;
    initialized_ = true;
    onSdkInitialized.raise();
  });
}

void SimulatedAdNetwork::showConsentDialog() {
  ++consentDialogs_;
  consent_ = true;
  Log::debug("ads: consent dialog shown, consent given");
}

// --- Loading ---

void SimulatedAdNetwork::requestLoad(AdFormat format, const std::string& adUnitId) {
  if (adUnitId.empty()) Log::warning("ads: {} load requested with an empty ad unit id", toString(format));
  // Counts requests, not loads: one ignored below because the unit is already loading or loaded is
  // counted too.
  ++loadRequests_[index(format)];
  Key key{format, adUnitId};
  Unit& unit = units_[key];
  if (unit.loading || unit.loaded) return;  // one advert per unit at a time, as networks do
  unit.loading = true;
  post([this, key] { answerLoad(key); });
}

// Runs from the queue. The unit's flags are settled before the event is raised, so a handler can
// call isReady, show the advert or, after a failure, request the next load at once.
void SimulatedAdNetwork::answerLoad(const Key& key) {
  auto it = units_.find(key);
  if (it == units_.end() || !it->second.loading) return;  // destroyed meanwhile
  Unit& unit = it->second;
  const auto& [format, adUnitId] = key;
  switch (availability_[index(format)]) {
    case Availability::Ready:
      unit.loading = false;
      unit.loaded = true;
      events(format).onAdLoaded.raise(adUnitId, makeInfo(format, adUnitId, unit.placement));
      break;
    case Availability::Fail:
      unit.loading = false;
      events(format).onAdLoadFailed.raise(adUnitId, AdError{kErrorNoFill, "no advert available"});
      break;
    case Availability::None:
      // The unit stays in loading with no answer queued, so further requests for it are ignored
      // until setAvailability wakes it.
      unit.waiting = true;
      break;
  }
}

// Leaving None queues a new answer for each waiting unit of the format. That answer reads the
// availability again when it runs: with None, then Ready, then None before the next pump, the unit
// simply goes back to waiting. Loads that already failed are not retried.
void SimulatedAdNetwork::setAvailability(AdFormat format, Availability availability) {
  availability_[index(format)] = availability;
  if (availability == Availability::None) return;
  for (auto& [key, unit] : units_) {
    if (key.first != format || !unit.waiting) continue;
    unit.waiting = false;
    post([this, k = key] { answerLoad(k); });
  }
}

bool SimulatedAdNetwork::isReady(AdFormat format, const std::string& adUnitId) const {
  auto it = units_.find({format, adUnitId});
  return it != units_.end() && it->second.loaded;
}

// --- Full-screen adverts ---

void SimulatedAdNetwork::showFullScreen(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  AdInfo info = makeInfo(format, adUnitId, placement);
  auto it = units_.find({format, adUnitId});
  if (it == units_.end() || !it->second.loaded) {
    post([this, format, adUnitId, info] {
      events(format).onAdDisplayFailed.raise(adUnitId, AdError{kErrorNotReady, "no advert loaded"}, info);
    });
    return;
  }
  if (open_) {
    // The loaded advert stays loaded for a later show.
    post([this, format, adUnitId, info] {
      events(format).onAdDisplayFailed.raise(adUnitId, AdError{kErrorAdShowing, "another advert is on screen"}, info);
    });
    return;
  }
  // The advert is used up at the call, not at the event, so the next one can be requested while
  // this one is still open.
  it->second.loaded = false;
  open_ = OpenAd{format, info, pumpCount_};
  ++shown_[index(format)];
  lastShown_[index(format)] = info;
  Log::debug("ads: {} '{}' shown", toString(format), adUnitId);
  post([this, format, adUnitId, info] { events(format).onAdDisplayed.raise(adUnitId, info); });
}

void SimulatedAdNetwork::loadInterstitial(const std::string& adUnitId) { requestLoad(AdFormat::Interstitial, adUnitId); }
bool SimulatedAdNetwork::isInterstitialReady(const std::string& adUnitId) const {
  return isReady(AdFormat::Interstitial, adUnitId);
}
void SimulatedAdNetwork::showInterstitial(const std::string& adUnitId, const std::string& placement) {
  showFullScreen(AdFormat::Interstitial, adUnitId, placement);
}

void SimulatedAdNetwork::loadRewardedAd(const std::string& adUnitId) { requestLoad(AdFormat::Rewarded, adUnitId); }
bool SimulatedAdNetwork::isRewardedAdReady(const std::string& adUnitId) const {
  return isReady(AdFormat::Rewarded, adUnitId);
}
void SimulatedAdNetwork::showRewardedAd(const std::string& adUnitId, const std::string& placement) {
  showFullScreen(AdFormat::Rewarded, adUnitId, placement);
}

void SimulatedAdNetwork::loadAppOpenAd(const std::string& adUnitId) { requestLoad(AdFormat::AppOpen, adUnitId); }
bool SimulatedAdNetwork::isAppOpenAdReady(const std::string& adUnitId) const {
  return isReady(AdFormat::AppOpen, adUnitId);
}
void SimulatedAdNetwork::showAppOpenAd(const std::string& adUnitId, const std::string& placement) {
  showFullScreen(AdFormat::AppOpen, adUnitId, placement);
}

// Leaves the advert open, and each call queues one more reward. The info is copied into the
// delivery because closeAd may empty open_ before it runs.
bool SimulatedAdNetwork::grantReward() {
  if (!open_ || open_->format != AdFormat::Rewarded) {
    Log::warning("ads: no rewarded video is open to grant a reward");
    return false;
  }
  post([this, info = open_->info] {
    events(AdFormat::Rewarded).onRewardReceived.raise(info.adUnitId, AdReward{"reward", 1}, info);
  });
  return true;
}

bool SimulatedAdNetwork::closeAd() {
  if (!open_) {
    Log::warning("ads: no full-screen advert is open to close");
    return false;
  }
  OpenAd closed = std::move(*open_);
  // The slot is freed before onAdHidden is delivered, so a handler of that event can show the next
  // advert straight away.
  open_.reset();
  Log::debug("ads: {} '{}' closed", toString(closed.format), closed.info.adUnitId);
  post([this, c = std::move(closed)] { events(c.format).onAdHidden.raise(c.info.adUnitId, c.info); });
  return true;
}

bool SimulatedAdNetwork::payRevenue(AdFormat format, double value) {
  // The last advert shown is remembered after it closes, so revenue can be paid late, and for
  // views as well as full-screen adverts.
  const auto& last = lastShown_[index(format)];
  if (!last) {
    Log::warning("ads: no {} advert has been shown to pay revenue for", toString(format));
    return false;
  }
  // Works on a copy, so the amount does not stay in lastShown_.
  AdInfo info = *last;
  info.revenue = value;
  info.revenuePrecision = "exact";
  post([this, format, info] { events(format).onAdRevenuePaid.raise(info.adUnitId, info); });
  return true;
}

// At least one pump is needed so that an advert shown by a handler during a pump is not closed by
// that same pump.
void SimulatedAdNetwork::setAutoComplete(bool enabled, int pumps) {
  if (pumps < 1) {
    Log::error("ads: auto-complete needs at least 1 frame, got {}; using 1", pumps);
    pumps = 1;
  }
  autoComplete_ = enabled;
  autoCompletePumps_ = pumps;
}

void SimulatedAdNetwork::pump() {
  ++pumpCount_;
  // Deliveries posted by handlers during this pump wait for the next one.
  std::vector<std::function<void()>> batch;
  // Swapping also keeps the running callbacks in place: a handler that posts grows queue_, not the
  // vector being walked.
  batch.swap(queue_);
  const std::uint64_t generation = generation_;
  for (auto& deliver : batch) {
    deliver();
    // A handler called resetForTests, so the rest of the batch belongs to the state before it and
    // is dropped.
    if (generation != generation_) return;
  }
  // Checked after the deliveries. With 2 pumps, an advert shown at count 10 stays open through
  // pump 11 and is closed in pump 12; its reward and hidden events, queued in that order, arrive
  // in pump 13.
  if (autoComplete_ && open_ && pumpCount_ - open_->openedAtPump >= std::uint64_t(autoCompletePumps_)) {
    if (open_->format == AdFormat::Rewarded) grantReward();
    closeAd();
  }
}

// --- Banner views ---

void SimulatedAdNetwork::createView(AdFormat format, const std::string& adUnitId, AdPosition position) {
  Unit& unit = units_[{format, adUnitId}];
  // Set before the check for a repeated create, which therefore only moves the view and requests
  // no new load.
  unit.position = position;
  if (unit.created) {
    Log::warning("ads: {} '{}' created twice; moved to {}", toString(format), adUnitId, toString(position));
    return;
  }
  unit.created = true;
  requestLoad(format, adUnitId);  // a view fetches its first advert by itself
}

// Views and full-screen adverts share units_, so `created` is what marks a view; a unit that was
// merely loaded is refused. `action` is a verb phrase completing the warning.
SimulatedAdNetwork::Unit* SimulatedAdNetwork::findView(AdFormat format, const std::string& adUnitId,
                                                       std::string_view action) {
  auto it = units_.find({format, adUnitId});
  if (it == units_.end() || !it->second.created) {
    Log::warning("ads: cannot {} {} '{}': it was never created", action, toString(format), adUnitId);
    return nullptr;
  }
  return &it->second;
}

void SimulatedAdNetwork::setViewPlacement(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  if (Unit* unit = findView(format, adUnitId, "name the placement of")) unit->placement = placement;
}

void SimulatedAdNetwork::showView(AdFormat format, const std::string& adUnitId) {
  Unit* unit = findView(format, adUnitId, "show");
  // Showing a visible view again is not counted; after hideView it counts as a new show. No advert
  // has to be loaded and no event is raised.
  if (!unit || unit->visible) return;
  unit->visible = true;
  ++shown_[index(format)];
  // The placement is taken as it is now, so setViewPlacement has to come before the show to appear
  // in later revenue events.
  lastShown_[index(format)] = makeInfo(format, adUnitId, unit->placement);
}

void SimulatedAdNetwork::hideView(AdFormat format, const std::string& adUnitId) {
  if (Unit* unit = findView(format, adUnitId, "hide")) unit->visible = false;
}

void SimulatedAdNetwork::destroyView(AdFormat format, const std::string& adUnitId) {
  // Erasing the unit also cancels a load in progress: answerLoad finds no unit and raises nothing.
  if (findView(format, adUnitId, "destroy")) units_.erase({format, adUnitId});
}

void SimulatedAdNetwork::createBanner(const std::string& adUnitId, AdPosition position) {
  createView(AdFormat::Banner, adUnitId, position);
}
void SimulatedAdNetwork::setBannerPlacement(const std::string& adUnitId, const std::string& placement) {
  setViewPlacement(AdFormat::Banner, adUnitId, placement);
}
void SimulatedAdNetwork::showBanner(const std::string& adUnitId) { showView(AdFormat::Banner, adUnitId); }
void SimulatedAdNetwork::hideBanner(const std::string& adUnitId) { hideView(AdFormat::Banner, adUnitId); }
void SimulatedAdNetwork::destroyBanner(const std::string& adUnitId) { destroyView(AdFormat::Banner, adUnitId); }

void SimulatedAdNetwork::createMRec(const std::string& adUnitId, AdPosition position) {
  createView(AdFormat::MRec, adUnitId, position);
}
void SimulatedAdNetwork::setMRecPlacement(const std::string& adUnitId, const std::string& placement) {
  setViewPlacement(AdFormat::MRec, adUnitId, placement);
}
void SimulatedAdNetwork::showMRec(const std::string& adUnitId) { showView(AdFormat::MRec, adUnitId); }
void SimulatedAdNetwork::hideMRec(const std::string& adUnitId) { hideView(AdFormat::MRec, adUnitId); }
void SimulatedAdNetwork::destroyMRec(const std::string& adUnitId) { destroyView(AdFormat::MRec, adUnitId); }

// --- Observations ---

bool SimulatedAdNetwork::isVisible(AdFormat format) const {
  if (isFullScreen(format)) return open_ && open_->format == format;
  for (const auto& [key, unit] : units_)
    if (key.first == format && unit.visible) return true;
  return false;
}

std::optional<AdFormat> SimulatedAdNetwork::visibleFullScreen() const {
  if (!open_) return std::nullopt;
  return open_->format;
}

// Hidden views count too. With several views of one format, the first in the order of units_ is
// reported.
std::optional<AdPosition> SimulatedAdNetwork::viewPosition(AdFormat format) const {
  for (const auto& [key, unit] : units_)
    if (key.first == format && unit.created) return unit.position;
  return std::nullopt;
}

}  // namespace qz
