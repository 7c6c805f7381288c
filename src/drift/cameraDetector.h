#pragma once
// A speed camera: the player's car passing through is captured. Fast enough opens the success
// panel in slow motion until it is closed; too slow shows the failure line. Every pass counts.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class cameraDetector : public Component {
 public:
  int speed = 0;  // km/h to reach
  Ref<GameObject> captureEffect;

  void onTriggerEnter(Collider& other) override;

  static void describe(TypeBuilder<cameraDetector>& t);
};

}  // namespace qz
