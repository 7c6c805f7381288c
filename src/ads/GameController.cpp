/*
 * Ties the full-screen map to the game's time scale. Opening shows the map and leaves a delayed
 * pause in pending_; closing restores time, drops that pause and asks for an interstitial. showAD
 * runs the advert steps alone, without touching the map or the time scale.
 */
#include "ads/GameController.h"

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"

namespace qz {

QZ_DESCRIBE(GameController) { GameController::describe(t); }

void GameController::describe(TypeBuilder<GameController>& t) {
  t.field("minimap", &GameController::minimap);
  t.method("OpenFullscreenMap", &GameController::OpenFullscreenMap);
  t.method("CloseFullscreenMap", &GameController::CloseFullscreenMap);
  t.method("showAD", &GameController::showAD);
}

// Looked up on each call and may be null, so callers test the result.
Minimap* GameController::map() const { return minimap ? minimap.get() : Minimap::instance(); }

void GameController::OpenFullscreenMap() {
  if (Minimap* m = map()) m->showFullScreenMap();
  // A second opening within the delay restarts it, so one pause at most is pending.
  stopRoutine(pending_);
  pending_ = startRoutine(pauseWhenStillOpen());
}

Routine GameController::pauseWhenStillOpen() {
  co_await WaitRealSeconds{kPauseAfter};
  // Asked again after the wait, because the map may have been hidden by something other than
  // CloseFullscreenMap, which would leave the game paused with no map on screen.
  if (Minimap* m = map(); m && m->isFullScreen()) world().setTimeScale(0.f);
}

void GameController::CloseFullscreenMap() {
  // Restored whether or not a map is found, so closing cannot leave the game paused.
  world().setTimeScale(1.f);
  stopRoutine(pending_);  // a pause still pending from the opening is dropped
  pending_ = {};
  if (Minimap* m = map()) m->hideFullScreenMap();
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) ads->ShowInterstitial();
  Prefs::setInt("loadInterstitialAD", 5);
}

void GameController::showAD() {
  if (AdMediation_Handler* ads = AdMediation_Handler::Instance.get()) {
    ads->ShowInterstitial();
    Prefs::setInt("loadInterstitialAD", 5);
  }
  checkSceneInterstitial(world());
}

}  // namespace qz
