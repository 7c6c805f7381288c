#pragma once
// The trigger volume the character on foot carries: it notices parked cars ("staticCar") and the
// player's own car ("Player") and shows the matching enter button of the GameplayManager. Walking
// away hides the button but the car stays remembered, so the button still enters it later.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Minimap;
class MinimapCamera;

class carDetector : public Component {
 public:
  Ref<Minimap> minimap;              // the open-world minimap
  Ref<MinimapCamera> minimapCamera;  // what it shows while the character walks

  void onEnable() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(TypeBuilder<carDetector>& t);
};

}  // namespace qz
