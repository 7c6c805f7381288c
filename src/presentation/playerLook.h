#pragma once
// Turns its object about the vertical to face the player while the player is farther than
// stoppingDistance; within it the object holds still.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class playerLook : public Component {
 public:
  Ref<GameObject> playerObject;
  float stoppingDistance = 20.f;
  bool distance = false;  // the player is within stoppingDistance

  void update() override;

  static void describe(TypeBuilder<playerLook>& t);
};

}  // namespace qz
