/*
 * Drives a timed bar that fires two steps in order, the adverts and then the scene change, each
 * guarded by a flag. The bar follows elapsed time only and does not measure any real loading; the
 * target scene is read from the preferences when the bar is full.
 */
#include "core/fakeLoading.h"

#include <string>

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/scene_flow.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(fakeLoading) { fakeLoading::describe(t); }

void fakeLoading::describe(TypeBuilder<fakeLoading>& t) {
  t.field("fillBar", &fakeLoading::fillBar);
  t.field("onTime", &fakeLoading::onTime);
  t.field("loadScene", &fakeLoading::loadScene);
  t.method("offBB", &fakeLoading::offBB);
}

void fakeLoading::awake() {
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->showingMRECBanner();
  progress_.set(fillBar, 0.f);
  onTime = false;
}

void fakeLoading::update() {
  // The sum is clamped to 1: a 2 second frame at 0.7 adds 0.4 and ends at 1, which meets both
  // tests below.
  progress_.add(fillBar, Time::deltaTime() * kFillPerSecond);
  const float fill = progress_.value(fillBar);
  // Both steps may fall in one long frame: the advert step always comes first.
  if (fill >= kAdvertStep && !onTime) {
    offBB();
    onTime = true;
  }
  if (fill >= 1.f && !loadScene) {
    loadTarget();
    loadScene = true;
  }
}

void fakeLoading::offBB() {
  // The debt is settled only when the advert handler exists; without one AdMore stays owed and a
  // later call can still pay it.
  if (readPref(keys::AdMore) == keys::kAdOwed && AdMediation_Handler::Instance) {
    AdMediation_Handler::Instance->ShowInterstitial();
    writePref(keys::loadInterstitialAD, keys::kAdOwed);
    writePref(keys::AdMore, keys::kAdPaid);
  }
  if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->hidingMRECBanner();
  // Runs whether or not an interstitial was owed or a handler exists.
  checkSceneInterstitial(world());
}

void fakeLoading::loadTarget() {
  const std::string target = readPref(keys::sceneName);
  // Only scenes of the build load by name; anything else would leave the player on this screen.
  if (world().buildIndexOf(target) >= 0 && world().loadScene(target)) return;
  Log::error("fake loading: sceneName holds '{}', which names no scene of the game; loading the main menu instead",
             target);
  world().loadScene(sceneName(Scenes::QZ_MainMenu));
}

}  // namespace qz
