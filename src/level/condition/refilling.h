#pragma once
// The progress bar of the refill and repair panels: it fills in 4 seconds after the panel opens
// and then shows the free continue button. An open panel tells the interstitial timer.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class refilling : public Component {
 public:
  Ref<Image> fillBar;
  Ref<GameObject> continueBtn;
  bool oneTime = false;  // the bar has completed

  static constexpr float kFillRate = 0.25f;  // of the bar per second

  void onEnable() override;
  void update() override;

  static void describe(TypeBuilder<refilling>& t);
};

}  // namespace qz
