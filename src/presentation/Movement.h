#pragma once
// Small movers: Movement drifts its object at a constant world velocity; PlayerExample moves its
// object in its own axes with an on-screen joystick.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class HudButton;

class Movement : public Component {
 public:
  Vector3 movementVector{};  // units per second

  void update() override;

  static void describe(TypeBuilder<Movement>& t);
};

class PlayerExample : public Component {
 public:
  float moveSpeed = 0.f;
  Ref<HudButton> joystick;

  void update() override;

  static void describe(TypeBuilder<PlayerExample>& t);
};

}  // namespace qz
