#pragma once
// An axis-aligned box in world space: what a collider covers, and what the renderer and the
// minimap cull against.
#include <algorithm>

#include "platform/math/vector3.h"

namespace qz {

struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  static Bounds fromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }

  bool contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool intersects(const Bounds& o) const {
    const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  // Grows the box to take in a point / another box.
  void encapsulate(Vector3 p) { *this = fromMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
  void encapsulate(const Bounds& o) {
    *this = fromMinMax(Vector3::min(min(), o.min()), Vector3::max(max(), o.max()));
  }
  // The point of the box nearest to p (p itself when inside).
  Vector3 closestPoint(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  }
};

}  // namespace qz
