#pragma once
// Wheel smoke of the main car: the emitters play while the wheel lays a skid mark (its
// playPauseSmoke flag) and stop when it does not.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class ParticleSystem;
class WheelCollider;

class Effects : public Component {
 public:
  std::vector<Ref<WheelCollider>> _CarControler;
  std::vector<Ref<ParticleSystem>> _Smoke;

  void awake() override;
  void fixedUpdate() override;

  static void describe(TypeBuilder<Effects>& t);
};

}  // namespace qz
