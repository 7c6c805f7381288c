#pragma once
// One peg on the fortune wheel's rim: its 2D contact shape strikes the pointer as the wheel
// turns, and every strike ticks.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics2d/collider2d.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlaneSprite;

class DotForSound : public Component, public Contact2DListener {
 public:
  Ref<PlaneSprite> pointSprite;  // its own one when not configured

  void awake() override;
  void onCollisionEnter2D(const Collision2D& collision) override;

  static void describe(TypeBuilder<DotForSound>& t);
};

}  // namespace qz
