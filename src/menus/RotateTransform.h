#pragma once
// A turntable: spins its object about its own axes at a constant angular speed.
#include "platform/engine/world.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class RotateTransform : public Component {
 public:
  Vector3 Speed{0.f, 20.f, 0.f};  // degrees per second about local x, y, z

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<RotateTransform>& t);

 private:
  Transform* thisTransform = nullptr;
};

}  // namespace qz
