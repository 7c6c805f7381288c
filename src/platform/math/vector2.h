/*
 * Value type for two floats, with its arithmetic written as small inline functions. Most of it is
 * constexpr; magnitude() takes a square root, so it and the functions built on it, normalized()
 * and distance(), are ordinary runtime calls. The compound assignments change the object and
 * return it, while the other operators and helpers return a new value.
 */
#pragma once
// 2D vector for screen space and UI.
#include <cmath>

#include "platform/math/mathf.h"

namespace qz {

struct Vector2 {
  float x = 0;
  float y = 0;

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 right() { return {1, 0}; }
  static constexpr Vector2 left() { return {-1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not tested here, so callers must rule out zero first, as normalized() does.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Compares both floats exactly, so values that went through arithmetic may differ in the last
  // bits.
  constexpr bool operator==(const Vector2&) const = default;

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero (or vanishingly small) vectors stay zero.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? *this / m : zero();
  }

  static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
  // t outside 0..1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0), where lerp() stops
  // at (10, 0).
  static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 min(Vector2 a, Vector2 b) { return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y)}; }
  static constexpr Vector2 max(Vector2 a, Vector2 b) { return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y)}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace qz
