#pragma once
// A direction arrow whose texture scrolls along it with game time, so the arrows seem to run.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ArrowDirectionalMovement : public Component {
 public:
  float Scrollx = 0.5f;
  float Scrolly = 0.5f;

  void update() override;

  static void describe(TypeBuilder<ArrowDirectionalMovement>& t);
};

}  // namespace qz
