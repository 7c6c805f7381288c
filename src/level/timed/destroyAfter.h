#pragma once
// Removes its object once it has been active for `destroyTime` seconds of game time in all
// (effects and spawned leftovers). The count only runs while the object is active.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class destroyAfter : public Component {
 public:
  float destroyTime = 5.f;
  float timer = 0.f;

  void update() override;

  static void describe(TypeBuilder<destroyAfter>& t);
};

}  // namespace qz
