#pragma once
// One prize slot of the fortune wheel, a child of the wheel's parts parent: its slot index is its
// place among its siblings. It shows its prize and carries a 2D trigger that the pointer enters
// as the wheel turns, which makes it the slot under the pointer.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics2d/collider2d.h"
#include "platform/reflect/reflect.h"

namespace qz {

class PlaneSprite;
class PlaneText;

class WheelPart : public Component, public Contact2DListener {
 public:
  Ref<PlaneSprite> spRend;
  Ref<PlaneText> valueText;
  std::vector<Ref<Collider2D>> pointCollider;  // not used by the wheel
  int myIndex = 0;

  void start() override;
  void onTriggerEnter2D(Collider2D& other) override;

  static void describe(TypeBuilder<WheelPart>& t);
};

}  // namespace qz
