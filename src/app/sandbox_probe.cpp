/*
 * Turns each input it receives into a plain field value or a service call that can be observed
 * from outside. Its methods are reached by name through the description at the end; update()
 * samples key, axis and clock, and reward events raise a counter through a subscription held from
 * awake() to onDestroy(). Adverts use one unit id per format, so loadAd and showAd for the same
 * format meet on the same id.
 */
#include "app/sandbox_probe.h"

#include "platform/reflect/reflect.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/analytics.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"

namespace qz {

namespace {
std::string unitFor(AdFormat f) { return "sandbox-" + std::string(toString(f)); }
}  // namespace

void SandboxProbe::awake() {
  mark_ = Clock::utcNow();
  // The handler captures this, so the id kept in rewardSub_ is needed to unsubscribe in
  // onDestroy(); otherwise a later reward would call into a destroyed object.
  rewardSub_ = adSdk().events(AdFormat::Rewarded).onRewardReceived.subscribe(
      [this](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
  refreshLabel();
}

void SandboxProbe::onDestroy() { adSdk().events(AdFormat::Rewarded).onRewardReceived.unsubscribe(rewardSub_); }

void SandboxProbe::update() {
  if (Input::getKeyDown("space")) ++keyPresses;
  axis = Input::getAxis("Horizontal");
  // Seconds to hours: 5400 s after the mark gives 1.5. A new mark shows here at the next update.
  hoursSinceMark = float(Clock::utcNow().secondsSince(mark_) / 3600.0);
}

void SandboxProbe::increment() {
  ++count;
  refreshLabel();
}

// The label is optional. A count written directly to the field does not show until this runs
// again.
void SandboxProbe::refreshLabel() {
  if (label) label->text = "Count: " + std::to_string(count);
}

void SandboxProbe::logEvent(const std::string& name) { analytics().logEvent(name); }
void SandboxProbe::say(const std::string& text) { Log::debug("sandbox says: {}", text); }
void SandboxProbe::setTimeScale(float scale) { world().setTimeScale(scale); }
void SandboxProbe::markTime() { mark_ = Clock::utcNow(); }
void SandboxProbe::onSlider(float value) { sliderValue = value; }
void SandboxProbe::onToggle(bool on) { toggled = on; }
void SandboxProbe::onTyped(const std::string& text) { typed = text; }

void SandboxProbe::loadAd(const std::string& format) {
  AdFormat f;
  // An unknown name is logged and nothing is requested, so f is read only after a successful
  // parse.
  if (!parseAdFormat(format, f)) return Log::error("sandbox: no ad format '{}'", format);
  AdSdk& sdk = adSdk();
  switch (f) {
    case AdFormat::Interstitial: sdk.loadInterstitial(unitFor(f)); break;
    case AdFormat::Rewarded: sdk.loadRewardedAd(unitFor(f)); break;
    case AdFormat::AppOpen: sdk.loadAppOpenAd(unitFor(f)); break;
    case AdFormat::Banner: sdk.createBanner(unitFor(f), AdPosition::BottomCenter); break;
    case AdFormat::MRec: sdk.createMRec(unitFor(f), AdPosition::Centered); break;
  }
}

void SandboxProbe::showAd(const std::string& format) {
  AdFormat f;
  if (!parseAdFormat(format, f)) return Log::error("sandbox: no ad format '{}'", format);
  AdSdk& sdk = adSdk();
  switch (f) {
    case AdFormat::Interstitial: sdk.showInterstitial(unitFor(f)); break;
    case AdFormat::Rewarded: sdk.showRewardedAd(unitFor(f)); break;
    case AdFormat::AppOpen: sdk.showAppOpenAd(unitFor(f)); break;
    case AdFormat::Banner: sdk.showBanner(unitFor(f)); break;
    case AdFormat::MRec: sdk.showMRec(unitFor(f)); break;
  }
}

}  // namespace qz

using qz::SandboxProbe;
// The quoted names are what callers by name use, so changing one breaks them even though the code
// still builds.
QZ_DESCRIBE(SandboxProbe) {
  t.field("count", &SandboxProbe::count);
  t.field("keyPresses", &SandboxProbe::keyPresses);
  t.field("rewards", &SandboxProbe::rewards);
  t.field("axis", &SandboxProbe::axis);
  t.field("hoursSinceMark", &SandboxProbe::hoursSinceMark);
  t.field("sliderValue", &SandboxProbe::sliderValue);
  t.field("toggled", &SandboxProbe::toggled);
  t.field("typed", &SandboxProbe::typed);
  t.field("label", &SandboxProbe::label);
  t.method("increment", &SandboxProbe::increment);
  t.method("logEvent", &SandboxProbe::logEvent);
  t.method("say", &SandboxProbe::say);
  t.method("setTimeScale", &SandboxProbe::setTimeScale);
  t.method("loadAd", &SandboxProbe::loadAd);
  t.method("showAd", &SandboxProbe::showAd);
  t.method("markTime", &SandboxProbe::markTime);
  t.method("onSlider", &SandboxProbe::onSlider);
  t.method("onToggle", &SandboxProbe::onToggle);
  t.method("onTyped", &SandboxProbe::onTyped);
}
