#pragma once
// A fuel can in the world: it spins in place, and the player driving through it tops up the
// tank (fuelAfterPickup), restarts and frees the car, then comes back 15 seconds of game time
// later.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class FuelLogics : public Component {
 public:
  float speed = 0.5f;  // turns speed × 180 degrees per second

  static constexpr float kRespawnDelay = 15.f;

  void update() override;
  void onTriggerEnter(Collider& other) override;

  void ActivateAgain();

  static void describe(TypeBuilder<FuelLogics>& t);
};

}  // namespace qz
