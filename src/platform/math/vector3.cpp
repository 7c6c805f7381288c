/*
 * Holds the longer Vector3 operations: stepping and damping towards a target, angles, projection,
 * length limiting and text output. They keep no state of their own; smoothDamp() carries its
 * motion in the caller's velocity, which must be passed back in on the next call. signedAngle()
 * builds on angle(), and projectOnPlane() on project().
 */
#include "platform/math/vector3.h"

#include <fmt/format.h>

namespace qz {

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
  const Vector3 diff = target - current;
  const float dist = diff.magnitude();
  // The zero test still matters when maxDelta is negative, since the next line divides by dist.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + diff / dist * maxDelta;
}

Vector3 Vector3::smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Rational approximation of exp(-x), the decay factor of the spring over this step.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const Vector3 originalTarget = target;
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrDist = change.sqrMagnitude();
  if (sqrDist > maxChange * maxChange) change = change / std::sqrt(sqrDist) * maxChange;
  // Moves the spring's goal to within maxChange of current; originalTarget keeps the real one for
  // the overshoot test.
  target = current - change;

  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;

  // Never overshoot the real target.
  if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    // Leftover velocity would carry the next call past the target.
    velocity = zero();
  }
  return output;
}

float Vector3::angle(Vector3 a, Vector3 b) {
  // atan2 of |cross| and dot stays accurate near 0 and 180, where acos(dot) does not.
  return std::atan2(cross(a, b).magnitude(), dot(a, b)) * Mathf::Rad2Deg;
}

float Vector3::signedAngle(Vector3 a, Vector3 b, Vector3 axis) {
  const float unsignedAngle = angle(a, b);
  // A zero dot product counts as positive, so only the far side of axis flips the sign.
  return dot(axis, cross(a, b)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
  const float sqr = onNormal.sqrMagnitude();
  if (sqr < 1e-20f) return zero();
  // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) gives 6 /
  // 4 = 1.5, hence (3, 0, 0).
  return onNormal * (dot(v, onNormal) / sqr);
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }

Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
  const float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

bool Vector3::approxEqual(Vector3 a, Vector3 b, float eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

Vector3 Vector3::reflect(Vector3 v, Vector3 normal) { return v - 2.0f * dot(v, normal) * normal; }

std::string toString(const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace qz
