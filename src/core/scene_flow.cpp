/*
 * Looks up scene names and stores the next target before switching to the loading scene.
 */
#include "core/scene_flow.h"

#include "core/pref_keys.h"
#include "platform/engine/world.h"

namespace qz {

std::string_view sceneName(Scenes scene) {
  const EnumNames names = qzEnumNames(static_cast<Scenes*>(nullptr));
  const auto i = static_cast<size_t>(scene);
  // A value past the last name, such as 5, gives an empty view.
  return i < names.names.size() ? names.names[i] : std::string_view{};
}

void loadThroughFakeLoading(std::string_view target) {
  writePref(keys::sceneName, target);
  SceneManager::loadScene(kFakeLoadingScene);
}

}  // namespace qz
