#pragma once
// Pins a 2D body to a point of the world it turns about, as a flap on a hinge: the body on the
// same object keeps `anchor` (in its object's local units) where it was when the hinge took
// hold, and with limits turns no further than lowerAngle..upperAngle degrees from the angle it
// had then. Gravity on a body whose mass sits below the pin swings it back like a pendulum.
// The hinge holds while both it and the body are active and enabled in a 2D world.
#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace qz {

template <typename T>
class TypeBuilder;
class Physics2DWorld;

class HingeJoint2D final : public Component {
 public:
  Vector2 anchor{};
  bool useLimits = false;
  float lowerAngle = -45.f;
  float upperAngle = 45.f;

  // Degrees the body has turned from where the hinge took hold (0 while it does not hold).
  float jointAngle() const;
  bool holding() const;

  static void describe(TypeBuilder<HingeJoint2D>& t);

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  friend class Physics2DWorld;
  Physics2DWorld* world_ = nullptr;
  bool placed_ = false;   // restAngle_ is set
  float restAngle_ = 0.f;  // world angle of the body when the hinge first took hold
};

}  // namespace qz
