#pragma once
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

// A contact component with no effect: it only tells whether the player touched it. A wrong-way
// warning would go here.
class WrongDiretion : public Component {
 public:
  void onCollisionEnter(const Collision& collision) override;

  static void describe(TypeBuilder<WrongDiretion>& t);
};

}  // namespace qz
