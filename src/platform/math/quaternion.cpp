/*
 * Builds, converts and blends rotations, taking and returning floats but doing the delicate
 * arithmetic in double through QuatD. lookRotation makes three perpendicular axes and reads a
 * quaternion from them, with fromToRotation as its fallback; that in turn relies on angleAxis for
 * opposite directions. rotateTowards measures the gap with angle and covers part of it with
 * slerpUnclamped.
 */
#include "platform/math/quaternion.h"

#include <fmt/format.h>

#include <cmath>

namespace qz {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Internal work is done in double: Euler read-back and slerp near 0/180 degrees lose
// visible precision in float.
struct QuatD {
  double x, y, z, w;
};

QuatD toD(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

Quaternion toF(const QuatD& q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
          static_cast<float>(q.w)};
}

// Same product and order as the float operator*: b acts first.
QuatD mul(const QuatD& a, const QuatD& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double dotD(const QuatD& a, const QuatD& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

QuatD normalizeD(const QuatD& q) {
  const double n = std::sqrt(dotD(q, q));
  // Too short to hold a direction, and dividing by it would blow up, so it counts as no rotation.
  if (n < 1e-30) return {0, 0, 0, 1};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Wraps degrees into [0, 360) as a float (360 after rounding folds to 0, -0 becomes 0).
float wrapDegrees(double radians) {
  // The input is in radians: -pi / 2 becomes -90 here and 270 after the next line.
  double deg = std::fmod(radians * kRad2Deg, 360.0);
  if (deg < 0.0) deg += 360.0;
  float f = static_cast<float>(deg);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

// Rotation matrix (rows of columns r, u, f) to quaternion.
QuatD fromBasis(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                double m21, double m22) {
  // Each branch solves first for a component that is well away from zero, since s is four times
  // that component and divides the others. A half turn about Y has diagonal -1, 1, -1 and trace
  // -1, so the Y branch runs with s = 4 and gives y = 1.
  const double trace = m00 + m11 + m22;
  QuatD q;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return normalizeD(q);
}

}  // namespace

Quaternion Quaternion::euler(float x, float y, float z) {
  const double hx = x * kDeg2Rad * 0.5, hy = y * kDeg2Rad * 0.5, hz = z * kDeg2Rad * 0.5;
  const QuatD qx{std::sin(hx), 0, 0, std::cos(hx)};
  const QuatD qy{0, std::sin(hy), 0, std::cos(hy)};
  const QuatD qz{0, 0, std::sin(hz), std::cos(hz)};
  // The nesting sets the order: Z acts first, then X, then Y.
  return toF(mul(qy, mul(qx, qz)));
}

Quaternion Quaternion::euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Vector3 Quaternion::eulerAngles() const {
  const QuatD q = normalizeD(toD(*this));
  // Entries of the rotation matrix Ry * Rx * Rz that the angles come from.
  const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
  const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
  const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
  const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
  const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
  const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
  const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

  // m10 and m11 are the sine and cosine of Z, both scaled by the cosine of X, so this root is that
  // cosine without its sign. X therefore reads back between -90 and 90 before wrapping: euler(100,
  // 0, 0) returns as (80, 180, 180), the same rotation.
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double ax = std::atan2(-m12, cosX);
  double ay, az;
  if (cosX > 1e-5) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
    ay = std::atan2(-m20, m00);
    // With Z held at 0, -m20 and m00 are the sine and cosine of Y alone.
    az = 0.0;
  }
  return {wrapDegrees(ax), wrapDegrees(ay), wrapDegrees(az)};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
  const double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
  if (len < 1e-20) return identity();
  const double half = degrees * kDeg2Rad * 0.5;
  // Dividing by the length here normalises the axis, so callers may pass one of any usable length.
  const double s = std::sin(half) / len;
  return toF({axis.x * s, axis.y * s, axis.z * s, std::cos(half)});
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
  const QuatD q = normalizeD(toD(*this));
  const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // The vector part is too short to give a direction, so a fixed axis is reported with angle 0.
  if (s < 1e-9) {
    degrees = 0.0f;
    axis = Vector3::right();
    return;
  }
  // s is not negative, so the angle runs from 0 to 360. A negative w gives more than 180: w = -0.5
  // reads as 240 degrees.
  degrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kRad2Deg);
  axis = {static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::cross(up, f);
  // A zero up vector ends here too, as the cross product vanishes. up is not normalised, so its
  // length affects this test.
  if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);
  r = r.normalized();
  // f and r are perpendicular unit vectors, so u already has length 1.
  const Vector3 u = Vector3::cross(f, r);
  // Columns of the rotation are the new right, up and forward.
  return toF(fromBasis(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z));
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::dot(a, b);
  // Near a half turn both the cross product and 1 + d approach zero, and the formula at the end
  // would lose the axis.
  if (d < -0.999999f) {
    // Opposite: any axis perpendicular to a will do.
    Vector3 axis = Vector3::cross(Vector3::right(), a);
    // When a lies along X the first cross product vanishes; crossing with Y then gives a usable
    // axis.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
    return angleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::cross(a, b);
  // (a x b, 1 + d) points the same way as the half-angle quaternion, so normalising is enough and
  // no trigonometry is needed. At 90 degrees both parts have length 1, giving 0.7071 each, the
  // sine and cosine of 45.
  return toF(normalizeD({c.x, c.y, c.z, 1.0 + d}));
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
  // Angle of the relative rotation; atan2 keeps small angles exact where acos(dot) is noisy.
  const QuatD ad = toD(a);
  // The conjugate of a times b is the turn between them. Any common scale cancels in atan2, so the
  // inputs need not be unit length; fabs folds q and -q together, keeping the result within 180.
  const QuatD r = mul({-ad.x, -ad.y, -ad.z, ad.w}, toD(b));
  const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(r.w)) * kRad2Deg);
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
  return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const QuatD ad = toD(a);
  QuatD bd = toD(b);
  // A negative dot means b is stored on the far side; its negation is the same rotation by the
  // shorter way.
  if (dotD(ad, bd) < 0.0) bd = {-bd.x, -bd.y, -bd.z, -bd.w};
  const double s = 1.0 - t;
  return toF(normalizeD({ad.x * s + bd.x * t, ad.y * s + bd.y * t, ad.z * s + bd.z * t, ad.w * s + bd.w * t}));
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
  return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const QuatD ad = normalizeD(toD(a));
  QuatD bd = normalizeD(toD(b));
  double d = dotD(ad, bd);
  if (d < 0.0) {
    bd = {-bd.x, -bd.y, -bd.z, -bd.w};
    d = -d;
  }
  // For almost equal rotations sinTheta nears zero and the weights below would divide by it; a
  // normalised lerp is practically the same there.
  if (d > 1.0 - 1e-9) return lerpUnclamped(a, toF(bd), t);
  const double theta = std::acos(d);
  const double sinTheta = std::sin(theta);
  const double wa = std::sin((1.0 - t) * theta) / sinTheta;
  const double wb = std::sin(t * theta) / sinTheta;
  return toF(normalizeD({ad.x * wa + bd.x * wb, ad.y * wa + bd.y * wb, ad.z * wa + bd.z * wb,
                         ad.w * wa + bd.w * wb}));
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float total = angle(from, to);
  // Avoids dividing by zero in the next step.
  if (total == 0.0f) return to;
  // Negative steps turn away, but never past the opposite orientation.
  const float t = Mathf::clamp(maxDegrees / total, (total - 180.0f) / total, 1.0f);
  // Returns the target itself, so a caller stepping repeatedly arrives exactly, without rounding.
  // With a 60 degree gap, 15 gives t = 0.25, while -200 is held at (60 - 180) / 60 = -2, a turn of
  // 120 degrees away that ends 180 from the target.
  if (t >= 1.0f) return to;
  return slerpUnclamped(from, to, t);
}

Quaternion Quaternion::normalized() const { return toF(normalizeD(toD(*this))); }

bool Quaternion::approxEqual(const Quaternion& a, const Quaternion& b, float eps) {
  // s is the sign applied to q, so one test serves both q and -q.
  auto close = [eps](const Quaternion& p, const Quaternion& q, float s) {
    return std::fabs(p.x - s * q.x) <= eps && std::fabs(p.y - s * q.y) <= eps &&
           std::fabs(p.z - s * q.z) <= eps && std::fabs(p.w - s * q.w) <= eps;
  };
  return close(a, b, 1.0f) || close(a, b, -1.0f);
}

std::string toString(const Quaternion& q) {
  return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

}  // namespace qz
