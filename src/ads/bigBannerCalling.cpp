/*
 * Ties the medium rectangle to the panel's active state: onEnable shows it and onDisable hides it.
 * Both go through the shared ad service and do nothing when there is none.
 */
#include "ads/bigBannerCalling.h"

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"

namespace qz {

QZ_DESCRIBE(bigBannerCalling) { bigBannerCalling::describe(t); }

void bigBannerCalling::describe(TypeBuilder<bigBannerCalling>& t) {
  t.field("interstitial", &bigBannerCalling::interstitial);
  t.method("offBanner", &bigBannerCalling::offBanner);
  t.method("showInterstitial", &bigBannerCalling::showInterstitial);
}

void bigBannerCalling::onEnable() {
  // The optional interstitial is requested before the rectangle is shown.
  if (interstitial) showInterstitial();
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->showingMRECBanner();
}

void bigBannerCalling::onDisable() { offBanner(); }

// Also registered by name, so the rectangle can be taken away while the panel stays open.
void bigBannerCalling::offBanner() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->hidingMRECBanner();
}

void bigBannerCalling::showInterstitial() { showInterstitialAndCheckTimer(world()); }

}  // namespace qz
