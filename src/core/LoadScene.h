#pragma once
// A loading screen with a continue button: it loads the scene named in SceneName in the
// background and holds it back; once the load has reached 0.9 the loading text gives way to the
// continue button, which lets the new scene in.
#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class LoadScene : public Component {
 public:
  static constexpr float kHeldProgress = 0.9f;

  Ref<Image> loadingslider;  // may be absent
  Ref<GameObject> ContinueButton;
  Ref<GameObject> Loadingtext;
  // The scene to load; set before the component starts.
  static inline std::string SceneName;
  std::shared_ptr<AsyncOperation> asyncLoad;

  void start() override;

  // The continue button: lets the held load replace this scene.
  void ContinueLoadScene();

  static void describe(TypeBuilder<LoadScene>& t);

 private:
  Routine loadInBackground();
};

}  // namespace qz
