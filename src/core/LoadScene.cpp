/*
 * Runs one scene load as a routine that polls it frame by frame while its activation is held back.
 * The routine and ContinueLoadScene share asyncLoad: the first creates it and shows its progress,
 * the second releases it.
 */
#include "core/LoadScene.h"

#include "core/scene_flow.h"
#include "core/set_active.h"
#include "platform/math/mathf.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(LoadScene) { LoadScene::describe(t); }

void LoadScene::describe(TypeBuilder<LoadScene>& t) {
  t.field("loadingslider", &LoadScene::loadingslider);
  t.field("ContinueButton", &LoadScene::ContinueButton);
  t.field("Loadingtext", &LoadScene::Loadingtext);
  t.method("ContinueLoadScene", &LoadScene::ContinueLoadScene);
}

void LoadScene::start() { startRoutine(loadInBackground()); }

Routine LoadScene::loadInBackground() {
  std::string target = SceneName;
  // A load of an unknown scene never finishes: the screen would wait for ever.
  if (world().buildIndexOf(target) < 0) {
    Log::error("loading screen: SceneName holds '{}', which names no scene of the game; loading the main menu instead", target);
    target = std::string(sceneName(Scenes::QZ_MainMenu));
  }
  asyncLoad = world().loadSceneAsync(target);
  // Set before the first wait, or a quick load could replace this scene without the button being
  // pressed.
  asyncLoad->allowSceneActivation = false;
  while (!asyncLoad->isDone()) {
    const float p = asyncLoad->progress();
    // Rescaled so the bar is full at the hold point: progress 0.45 gives 0.45 / 0.9 = 0.5.
    if (loadingslider) loadingslider->setFillAmount(Mathf::clamp01(p / kHeldProgress));
    if (p >= kHeldProgress) {
      setActive(Loadingtext, false);
      setActive(ContinueButton, true);
    }
    co_await NextFrame{};
  }
}

void LoadScene::ContinueLoadScene() {
  // A press before the load exists does nothing.
  if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

}  // namespace qz
