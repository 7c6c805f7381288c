#pragma once
// Keeps its object where the car the player drives is, turned as it is, so that scene references
// can name "the player's car" whichever car that is (the free roam starts in the car the player
// chose; a called-up or swapped-in car takes over).
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class FollowPlayerCar : public Component {
 public:
  void lateUpdate() override;

  static void describe(TypeBuilder<FollowPlayerCar>& t);
};

}  // namespace qz
