#pragma once
// The fake loading screen between two scenes: its bar fills in 5 seconds of game time; at 0.75
// it pays an owed interstitial and hides the medium-rectangle banner, and when full it loads the
// scene stored under "sceneName".
#include "core/bar_progress.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class fakeLoading : public Component {
 public:
  static constexpr float kFillPerSecond = 0.2f;
  static constexpr float kAdvertStep = 0.75f;

  Ref<Image> fillBar;
  bool onTime = false;     // the 0.75 step has run
  bool loadScene = false;  // the target load has been requested

  void awake() override;
  void update() override;

  // The 0.75 step: the owed interstitial, hiding the medium-rectangle banner, the timer check.
  void offBB();

  static void describe(TypeBuilder<fakeLoading>& t);

 private:
  void loadTarget();

  BarProgress progress_;
};

}  // namespace qz
