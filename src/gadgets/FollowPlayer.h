#pragma once
// Keeps its object where the player is, turned as they are: on the on-foot character while it is
// out, else on the car the player drives. Scene references can then name "the player" whichever
// car or character that is (the free roam starts in the car the player chose; a called-up or
// swapped-in car takes over).
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class FollowPlayer : public Component {
 public:
  Ref<GameObject> onFoot;  // the on-foot character

  void lateUpdate() override;

  static void describe(TypeBuilder<FollowPlayer>& t);
};

}  // namespace qz
