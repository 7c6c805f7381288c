#pragma once
// A speed zone: while a car with a drift scorer is inside, drifting only scores at the zone's
// speed or above. Entry and exit are announced to every listener; any collider leaving clears
// the zone (a traffic car leaving reports the player's car as gone).
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlayerManager;

class NoDriftZone : public Component {
 public:
  Ref<PlayerManager> player;
  bool inZone = false;
  float speedLimit = 70.f;
  float playerSpeed = 0.f;  // kept for scenes that set it; nothing reads it

  static inline Event<PlayerManager*, float> OnSpeedLimitEntered;
  static inline Event<PlayerManager*> OnSpeedLimitExited;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(TypeBuilder<NoDriftZone>& t);
};

}  // namespace qz
