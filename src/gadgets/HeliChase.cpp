/*
 * Moves the object a fraction of the way towards a point above the target in each late update and
 * turns it to the target's heading at once. Without a target it stays put.
 */
#include "gadgets/HeliChase.h"

#include "platform/engine/world.h"
#include "platform/math/mathf.h"

namespace qz::Skyvorn {

QZ_DESCRIBE(HeliChase) { HeliChase::describe(t); }

void HeliChase::describe(TypeBuilder<HeliChase>& t) {
  t.field("ChaseTarget", &HeliChase::ChaseTarget);
  t.field("ChaseSpeed", &HeliChase::ChaseSpeed);
}

void HeliChase::awake() { instace = this; }

void HeliChase::lateUpdate() {
  GameObject* target = ChaseTarget.get();
  if (!target) return;
  const Transform& t = target->transform();
  // Clamped to 1 so that a long frame cannot overshoot. At ChaseSpeed 1 and 0.02 s per frame, 2%
  // of the remaining gap is closed.
  const float k = Mathf::clamp01(ChaseSpeed * world().deltaTime());
  transform().setPosition(Vector3::lerp(transform().position(), t.position() + Vector3{0.f, 7.5f, 0.f}, k));
  // Taking y from its own forward keeps the target's pitch out; the check below skips a vector too
  // short to normalize.
  const Vector3 heading{t.forward().x, transform().forward().y, t.forward().z};
  if (heading.sqrMagnitude() > 1e-8f) transform().setForward(heading.normalized());
}

}  // namespace qz::Skyvorn
