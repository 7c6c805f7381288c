#pragma once
// A fail volume of a mission level (water, the map's edge...): the player's car, or an animal,
// touching it fails the level. It never disarms: every entry fails the level again.
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"

namespace qz {

class LevelFail : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace qz
