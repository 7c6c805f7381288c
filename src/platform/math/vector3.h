#pragma once
// 3D vector. World axes: X right, Y up, Z forward (left-handed); angles in degrees.
#include <cassert>
#include <cmath>
#include <string>

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace qz {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Lifts a screen/UI point into 3D.
  explicit constexpr Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  constexpr Vector2 xy() const { return {x, y}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison; use approxEqual for computed values.
  constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

  // 0 = x, 1 = y, 2 = z.
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero (or vanishingly small) vectors stay zero.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? *this / m : zero();
  }

  static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // cross(right, up) == forward.
  static constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
  static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 min(Vector3 a, Vector3 b) {
    return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y), Mathf::min(a.z, b.z)};
  }
  static constexpr Vector3 max(Vector3 a, Vector3 b) {
    return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y), Mathf::max(a.z, b.z)};
  }

  // Moves current towards target by at most maxDelta (distance), never past it.
  static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
  // Critically damped spring towards target; velocity is carried between calls by the caller.
  // maxSpeed caps the speed of the output (Mathf::Infinity for no cap).
  static Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
  // Unsigned angle between a and b in degrees, [0, 180]; 0 if either is zero.
  static float angle(Vector3 a, Vector3 b);
  // Angle from a to b, positive when turning a to b is a positive rotation about axis.
  static float signedAngle(Vector3 a, Vector3 b, Vector3 axis);
  // Component of v along onNormal; zero if onNormal is zero.
  static Vector3 project(Vector3 v, Vector3 onNormal);
  static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 clampMagnitude(Vector3 v, float maxLength);
  // Per component, |a - b| <= eps.
  static bool approxEqual(Vector3 a, Vector3 b, float eps = 1e-5f);
  // Mirrors v in the plane with the given (unit) normal.
  static Vector3 reflect(Vector3 v, Vector3 normal);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// "(x, y, z)" with two decimals, for logs and debug overlays.
std::string toString(const Vector3& v);

}  // namespace qz
