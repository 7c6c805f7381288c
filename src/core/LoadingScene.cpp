/*
 * Starts one asynchronous load, then copies its raw progress to the slider each frame until it is
 * done; without a slider the load still runs.
 */
#include "core/LoadingScene.h"

namespace qz {

QZ_DESCRIBE(LoadingScene) { LoadingScene::describe(t); }

void LoadingScene::describe(TypeBuilder<LoadingScene>& t) { t.field("loadingBar", &LoadingScene::loadingBar); }

void LoadingScene::start() { async = world().loadSceneAsync(kTargetBuildIndex); }

void LoadingScene::update() {
  if (async && !async->isDone() && loadingBar) loadingBar->setValue(async->progress());
}

}  // namespace qz
