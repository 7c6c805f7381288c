#pragma once
// A checkpoint of a phone-call mission's route. Passing it (the player's car entering it) switches
// on the next one, shows the coin effect on the HUD when it pays coins, completes the mission
// when it is the last one, and switches itself off.
//
// Scene fields to set: `nextObject` (absent on the last), `missionComplete` on the last, and for
// a coin checkpoint `coinGet`, the effect template `particle` and the HUD object `parentObject`
// that receives it.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class CheckPoints : public Component {
 public:
  Ref<GameObject> nextObject;
  const TemplateAsset* particle = nullptr;  // the coin effect
  bool coinGet = false;
  Ref<GameObject> parentObject;  // HUD object the coin effect is put under
  bool missionComplete = false;

  void onTriggerEnter(Collider& other) override;

  static void describe(TypeBuilder<CheckPoints>& t);

 private:
  void showCoinEffect();
};

}  // namespace qz
