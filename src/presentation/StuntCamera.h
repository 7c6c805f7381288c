#pragma once
// A stunt spot's trigger: the player's car entering it puts the chase camera in its stunt view,
// and 5 seconds later back behind the car, whatever the player chose meanwhile. Each entry
// schedules its own return.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Collider;

class StuntCamera : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
  void ResetCam();

  static void describe(TypeBuilder<StuntCamera>& t);
};

}  // namespace qz
