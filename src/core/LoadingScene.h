#pragma once
// A plain loading screen: before its first frame it loads build index 1 (the main menu) in the
// background and shows the progress on its slider until the new scene replaces it.
#include <memory>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/slider.h"

namespace qz {

class LoadingScene : public Component {
 public:
  static constexpr int kTargetBuildIndex = 1;

  std::shared_ptr<AsyncOperation> async;
  Ref<Slider> loadingBar;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<LoadingScene>& t);
};

}  // namespace qz
