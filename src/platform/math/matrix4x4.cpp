/*
 * Builds, combines, applies and inverts 4x4 transforms. The translate, rotate and scale builders
 * pass neutral values for the other parts to trs, so the axis layout is decided in one place. The
 * inverse and the determinant share one set of 2x2 minors, computed in double and narrowed to
 * float at the end.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace qz {

Matrix4x4 Matrix4x4::trs(Vector3 pos, Quaternion rot, Vector3 s) {
  // The products below give a pure rotation only for a unit quaternion, so the length is removed
  // first.
  const Quaternion q = rot.normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Starts as all zeros, which leaves the bottom row as 0, 0, 0, 1 once the last element is set.
  Matrix4x4 r;
  // Columns are the rotated, scaled axes.
  r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
  r(1, 0) = 2 * (xy + wz) * s.x;
  r(2, 0) = 2 * (xz - wy) * s.x;
  r(0, 1) = 2 * (xy - wz) * s.y;
  r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
  r(2, 1) = 2 * (yz + wx) * s.y;
  r(0, 2) = 2 * (xz + wy) * s.z;
  r(1, 2) = 2 * (yz - wx) * s.z;
  r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
  r(0, 3) = pos.x;
  r(1, 3) = pos.y;
  r(2, 3) = pos.z;
  r(3, 3) = 1;
  return r;
}

Matrix4x4 Matrix4x4::translate(Vector3 pos) { return trs(pos, Quaternion::identity(), Vector3::one()); }
Matrix4x4 Matrix4x4::rotate(Quaternion rot) { return trs(Vector3::zero(), rot, Vector3::one()); }
Matrix4x4 Matrix4x4::scale(Vector3 s) { return trs(Vector3::zero(), Quaternion::identity(), s); }

Matrix4x4 Matrix4x4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives a larger
  // factor.
  const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // zNear and zFar must differ. With 1 and 3 this is 2 and the next term -3: z = 1 gives -1 / 1 =
  // -1, and z = 3 gives 3 / 3 = 1.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;  // w = +z: the camera looks down +Z
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  // The product is gathered apart from both operands, so assigning it back to either one is fine.
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
  const Vector3 v = multiplyPoint3x4(p);
  const float w = (*this)(3, 0) * p.x + (*this)(3, 1) * p.y + (*this)(3, 2) * p.z + (*this)(3, 3);
  // A point with w = 0 has no finite projection; it comes back undivided.
  return w != 0.0f ? v / w : v;
}

Vector3 Matrix4x4::multiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out column 3, the translation. Scale still applies, so a unit direction may come back
// with another length.
Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

namespace {

// 2x2 minors of the top two rows (s) and bottom two rows (c); the inverse and determinant
// are built from these by Laplace expansion. Done in double for near-singular inputs.
struct Minors {
  // Both arrays go by column pair in the order 01, 02, 03, 12, 13, 23.
  double s[6];
  double c[6];
  double det;
};

Minors minors(const Matrix4x4& m) {
  auto a = [&m](int r, int c) { return static_cast<double>(m(r, c)); };
  Minors n;
  n.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  n.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  n.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  n.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  n.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  n.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  n.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  n.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  n.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  n.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  n.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  n.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  // Each product joins a column pair from the top rows with the two remaining columns from the
  // bottom rows, such as 01 with 23; the signs are those of the Laplace expansion.
  n.det = n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
          n.s[5] * n.c[0];
  return n;
}

}  // namespace

// For a trs matrix this is the product of the three scales, so it is negative when an odd number
// of them are negative.
float Matrix4x4::determinant() const { return static_cast<float>(minors(*this).det); }

bool Matrix4x4::tryInverse(Matrix4x4& out) const {
  const Minors n = minors(*this);
  // Only an exact zero or a non-finite determinant is refused, so a nearly singular matrix still
  // inverts, with large entries. On refusal out is not written.
  if (n.det == 0.0 || !std::isfinite(n.det)) return false;
  auto a = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
  const double* s = n.s;
  const double* c = n.c;
  const double k = 1.0 / n.det;
  // Filled completely before out is written, because out may be this same matrix.
  double r[4][4];
  // Adjugate over determinant: columns 0 and 1 use the bottom minors, columns 2 and 3 the top
  // ones. For diagonal 2, 4, 5, 1 the determinant is 40 and this entry is 4 * 5 / 40 = 0.5.
  r[0][0] = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
  r[0][1] = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
  r[0][2] = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
  r[0][3] = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
  r[1][0] = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
  r[1][1] = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
  r[1][2] = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
  r[1][3] = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
  r[2][0] = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
  r[2][1] = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
  r[2][2] = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
  r[2][3] = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
  r[3][0] = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
  r[3][1] = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
  r[3][2] = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
  r[3][3] = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out(row, col) = static_cast<float>(r[row][col]);
  return true;
}

Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 r;
  if (!tryInverse(r)) return zero();
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

bool Matrix4x4::approxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  // eps is an absolute limit for each element, so large translations get no extra slack.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
  return true;
}

}  // namespace qz
