#pragma once
// Turning props: Rotate turns its object about the vertical at 100 degrees a second, Rotation at
// its own speed. Both start from the orientation the scene gave the object.
#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Rotate : public Component {
 public:
  Vector3 angle{};

  void start() override;
  void update() override;

  static void describe(TypeBuilder<Rotate>& t);
};

class Rotation : public Component {
 public:
  Vector3 angle{};
  float speed = 0.f;  // degrees per second

  void start() override;
  void update() override;

  static void describe(TypeBuilder<Rotation>& t);
};

}  // namespace qz
