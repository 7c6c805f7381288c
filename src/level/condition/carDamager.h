#pragma once
// Dents the player's car on hard impacts: each hit takes a sixteenth off the health bar, and an
// empty bar wrecks the car (the wreck panel opens and the car crawls) until it is repaired.
// The bar and the panel belong to the level controller. Objects on layers 24 and 25 bump the
// car without denting it.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class carDamager : public Component {
 public:
  // The first damager that started.
  static inline Ref<carDamager> _instance;

  float collisionThreshold = 10.f;  // impact speed (m/s) that counts as a hit
  float HitCount = 0.f;             // hits since the last repair
  bool oneTime = false;             // a hit cooldown is running

  void start() override;
  void onDisable() override;
  void onCollisionEnter(const Collision& collision) override;

  void repairCar();

  static void describe(TypeBuilder<carDamager>& t);

 private:
  Routine cooldown();
  static void showHealth(float fill);
};

}  // namespace qz
