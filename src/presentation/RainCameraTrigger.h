#pragma once
// A roof or tunnel over the road: while the player's car is under it the rain objects are
// switched off, and back on when it leaves.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Collider;

class RainCameraTrigger : public Component {
 public:
  std::vector<Ref<GameObject>> objects;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(TypeBuilder<RainCameraTrigger>& t);

 private:
  void setObjects(Collider& other, bool on);
};

}  // namespace qz
