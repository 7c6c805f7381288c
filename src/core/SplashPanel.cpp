/*
 * Advances a bar by game time and fires two steps from it, each guarded by its own flag so that it
 * runs once.
 */
#include "core/SplashPanel.h"

#include "ads/AdMediation_Handler.h"

namespace qz {

QZ_DESCRIBE(SplashPanel) { SplashPanel::describe(t); }

void SplashPanel::describe(TypeBuilder<SplashPanel>& t) {
  t.field("NextScene", &SplashPanel::NextScene);
  t.field("fillBar", &SplashPanel::fillBar);
  t.field("oneTime", &SplashPanel::oneTime);
  t.field("single", &SplashPanel::single);
}

void SplashPanel::start() { progress_.set(fillBar, 0.f); }

void SplashPanel::update() {
  if (progress_.value(fillBar) < 1.f) {
    progress_.add(fillBar, Time::deltaTime() * kFillPerSecond);
    // Tested after the bar moves, so a long frame from 0.8 straight to 1 still makes the advert
    // request before the scene load.
    if (progress_.value(fillBar) > kAppOpenStep && !oneTime) {
      if (AdMediation_Handler::Instance) AdMediation_Handler::Instance->showAppOpen_IfReady();
      oneTime = true;
    }
  }
  // A full bar stays full while updates go on, so without the flag the load would be requested
  // again each frame.
  if (progress_.value(fillBar) >= 1.f && !single) {
    world().loadScene(sceneName(NextScene));
    single = true;
  }
}

}  // namespace qz
