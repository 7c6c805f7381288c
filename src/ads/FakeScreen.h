#pragma once
// An in-scene loading overlay: a bar that fills in 5 s of game time with the medium rectangle
// beside it; just past 0.8 it asks for an interstitial (once per showing) and at 1 it hides
// itself. It stands still while the game is paused.
#include <string_view>

#include "ads/TimerScriptAD.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/image.h"

namespace qz {

class FakeScreen : public Component {
 public:
  Ref<Image> fillBar;
  Ref<TimerScriptAD> timerScript;  // the scene's first active timer, found on each showing
  static constexpr float fillSpeed = 0.2f;
  static constexpr float fillThreshold = 0.8f;
  static constexpr std::string_view adMoreKey = "AdMore";
  static constexpr std::string_view loadInterstitialKey = "loadInterstitialAD";
  bool oneTime = false;  // the advert step has run for this showing

  void onEnable() override;
  void update() override;

  void HandleAdActions();

  static void describe(TypeBuilder<FakeScreen>& t);
};

}  // namespace qz
