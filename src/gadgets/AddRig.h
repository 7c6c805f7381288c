#pragma once
// Knocks props away: an object with one of `targetTags` and a rigid body that touches this one
// (collision or trigger) is pushed straight away from it and removed `DestryTimer` seconds
// later. On a car, the cones and bins it hits fly off and are gone a little later.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Rigidbody;

class AddRig : public Component {
 public:
  std::vector<std::string> targetTags;
  float hitForce = 0.f;     // N·s
  float DestryTimer = 0.f;  // seconds until the hit object goes; unset (0) means 5 s

  void onCollisionEnter(const Collision& collision) override;
  void onTriggerEnter(Collider& other) override;

  bool IsTargetTag(const std::string& tagToCheck) const;

  static void describe(TypeBuilder<AddRig>& t);

 private:
  void knock(GameObject& other, Rigidbody* body);
  bool warnedTimer_ = false;
};

}  // namespace qz
