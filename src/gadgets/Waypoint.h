#pragma once
// One gate of a lap course: reports the player's car passing through it to the course's
// WaypointManager (on its own object or a parent). Other cars pass through uncounted.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Waypoint : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  void onTriggerEnter(Collider& other) override;

  void GameplayManager_OnPlayerSpawned() {}

  static void describe(TypeBuilder<Waypoint>& t);

 private:
  uint64_t raceStarted_ = 0;  // subscription to the race start
};

}  // namespace qz
