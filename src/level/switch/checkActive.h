#pragma once
// On each drivable car: once the player walks away from it, the car is removed after `count`
// seconds of game time unless someone gets back in first.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class checkActive : public Component {
 public:
  bool countStart = false;  // the abandoned-car countdown runs
  float count = 30.f;       // seconds left before the car is destroyed

  void update() override;

  static void describe(TypeBuilder<checkActive>& t);
};

}  // namespace qz
