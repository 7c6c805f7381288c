#pragma once
// A volume the car should never reach: the first time ever it grants an achievement, and each
// time it stops the car where it is.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class CheckOutOfBounds : public Component {
 public:
  bool reposition = true;  // stop the car

  void onTriggerEnter(Collider& other) override;

  static void describe(TypeBuilder<CheckOutOfBounds>& t);
};

}  // namespace qz
