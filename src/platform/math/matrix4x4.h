#pragma once
// 4x4 matrix, column-major (m[col * 4 + row]) so data() can go straight to OpenGL.
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

struct Matrix4x4 {
  float m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  static constexpr Matrix4x4 identity() {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  }
  static constexpr Matrix4x4 zero() { return {}; }
  // Scale first, then rotate, then translate.
  static Matrix4x4 trs(Vector3 pos, Quaternion rot, Vector3 scale);
  static Matrix4x4 translate(Vector3 pos);
  static Matrix4x4 rotate(Quaternion rot);
  static Matrix4x4 scale(Vector3 s);
  // Vertical field of view in degrees. Maps a left-handed view space looking down +Z to
  // OpenGL clip space: z = near -> -1, z = far -> +1 after the divide, w = view z.
  static Matrix4x4 perspective(float fovDegrees, float aspect, float zNear, float zFar);

  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }

  // (a * b) applied to a point applies b first.
  Matrix4x4 operator*(const Matrix4x4& b) const;
  // Full transform with the perspective divide.
  Vector3 multiplyPoint(Vector3 p) const;
  // Affine transform only (ignores the bottom row): cheaper for TRS matrices.
  Vector3 multiplyPoint3x4(Vector3 p) const;
  // Direction: no translation.
  Vector3 multiplyVector(Vector3 v) const;

  // General inverse. A singular matrix gives zero(); use tryInverse to tell.
  Matrix4x4 inverse() const;
  bool tryInverse(Matrix4x4& out) const;
  Matrix4x4 transpose() const;
  float determinant() const;

  const float* data() const { return m; }

  static bool approxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);
};

}  // namespace qz
