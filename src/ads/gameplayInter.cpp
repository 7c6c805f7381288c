/*
 * Sets the world's time scale to 0 when enabled; showInterstitial puts it back to 1 before it
 * releases the buttons and asks for the advert.
 */
#include "ads/gameplayInter.h"

#include "ads/ad_flows.h"
#include "platform/engine/world.h"

namespace qz {

QZ_DESCRIBE(gameplayInter) { gameplayInter::describe(t); }

void gameplayInter::describe(TypeBuilder<gameplayInter>& t) {
  t.field("allBtns", &gameplayInter::allBtns);
  t.method("showInterstitial", &gameplayInter::showInterstitial);
}

void gameplayInter::onEnable() { world().setTimeScale(0.f); }

void gameplayInter::showInterstitial() {
  world().setTimeScale(1.f);
  // References that yield null are skipped.
  for (const Ref<HudButton>& button : allBtns)
    if (HudButton* b = button.get()) b->release();
  showInterstitialAndCheckTimer(world());
}

}  // namespace qz
