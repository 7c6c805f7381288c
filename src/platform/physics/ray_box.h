#pragma once
// Exact ray against a box: Bullet's iterative cast loses centimetres on large boxes (ground slabs),
// which wheels would feel as a bumpy road.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qz::physics_detail {

// The box's frame `t` and half extents; fraction along from->to and the outward normal, or false
// (also when the ray starts inside).
inline bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
  const btVector3 o = t.invXform(from);
  const btVector3 d = t.getBasis().transpose() * (to - from);
  float t0 = 0.f, t1 = 1.f;
  int axis = -1;
  float sign = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
    float s = -1.f;
    if (a > b) {
      std::swap(a, b);
      s = 1.f;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  if (axis < 0) return false;  // the ray starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = t0;
  normal = t.getBasis() * n;
  return true;
}

}  // namespace qz::physics_detail
