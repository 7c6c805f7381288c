#pragma once
// Rotation as a unit quaternion. Conventions: left-handed axes (X right, Y up, Z forward),
// degrees at every call; Euler angles apply Z, then X, then Y; `a * b` applies b first.
#include <string>

#include "platform/math/vector3.h"

namespace qz {

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Composition: (a * b) * v == a * (b * v). Inline: poses and wheels use them many times a step.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates v: v' = v + w*t + u x t with t = 2 (u x v), q v q* without building the matrix.
  constexpr Vector3 operator*(const Vector3& v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = 2.0f * Vector3::cross(u, v);
    return v + w * t + Vector3::cross(u, t);
  }
  // Exact comparison; use approxEqual for computed rotations.
  constexpr bool operator==(const Quaternion&) const = default;

  // Rotation by z degrees about Z, then x about X, then y about Y (world axes).
  static Quaternion euler(float x, float y, float z);
  static Quaternion euler(Vector3 degrees);
  // Each angle in [0, 360). At the poles (x = +-90) z reads back as 0.
  Vector3 eulerAngles() const;

  // Positive angles follow the conventions above (about Y: forward turns towards right).
  // A zero axis gives identity.
  static Quaternion angleAxis(float degrees, Vector3 axis);
  // Also the angle/axis of this rotation; axis is right() for identity.
  void toAngleAxis(float& degrees, Vector3& axis) const;

  // Rotation taking forward() to `forward` with up as close to `up` as possible.
  // Zero forward gives identity; up parallel to forward keeps the shortest turn from forward().
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Shortest rotation taking direction `from` to direction `to`.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);

  static constexpr Quaternion inverse(const Quaternion& q) {
    const float n = dot(q, q);
    if (n < 1e-30f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  static constexpr float dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees, [0, 180], needed to turn a into b.
  static float angle(const Quaternion& a, const Quaternion& b);

  // Both take the shorter way round and return a unit quaternion; t clamped to [0, 1].
  static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegrees, never past it.
  static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

  // Unit length; a zero quaternion becomes identity.
  Quaternion normalized() const;
  // q and -q are the same rotation, so both compare equal.
  static bool approxEqual(const Quaternion& a, const Quaternion& b, float eps = 1e-5f);
};

std::string toString(const Quaternion& q);

}  // namespace qz
