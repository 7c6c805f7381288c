#pragma once
// A pause panel: opening it stops game time; its continue button starts time again, lets go of
// every on-screen pedal (so none stays held across the pause) and asks for an interstitial.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"
#include "platform/vehicle/hud_button.h"

namespace qz {

class gameplayInter : public Component {
 public:
  std::vector<Ref<HudButton>> allBtns;  // pedals to release when play resumes

  void onEnable() override;
  void showInterstitial();

  static void describe(TypeBuilder<gameplayInter>& t);
};

}  // namespace qz
