#pragma once
// Poses as the physics world reads them from transforms and hands them to Bullet (private to
// physics/).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

inline btVector3 toBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 toQz(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion toQz(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

namespace physics_detail {

// A world pose with the lossy scale of the transform that has it.
struct Pose {
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1.f, 1.f, 1.f};
};
// `local` placed in the frame of `parent`.
inline Pose combine(const Pose& parent, const Pose& local) {
  return {parent.position + parent.rotation * Vector3::scale(parent.scale, local.position),
          parent.rotation * local.rotation, Vector3::scale(parent.scale, local.scale)};
}
inline Pose worldPose(const Transform& t) {
  const Pose local{t.localPosition(), t.localRotation(), t.localScale()};
  return t.parent() ? combine(worldPose(*t.parent()), local) : local;
}
// The pose of `t` in the frame of its parent `frame` (the world when null).
inline Pose poseWithin(const Transform& t, const Transform* frame) {
  const Pose local{t.localPosition(), t.localRotation(), t.localScale()};
  return t.parent() && t.parent() != frame ? combine(poseWithin(*t.parent(), frame), local) : local;
}

// A transform's world pose, worked out again only when the transform or one of its parents has
// been written since the last look (the same value either way).
struct PoseCache {
  Pose pose;
  uint64_t stamp = 0;
  bool valid = false;

  const Pose& of(const Transform& t) {
    if (!valid || t.writtenSince(stamp)) {
      pose = worldPose(t);
      valid = true;
    }
    stamp = Transform::stampClock();
    return pose;
  }
  // The pose kept, for a caller that has just seen the transform unwritten.
  const Pose& unchanged() {
    stamp = Transform::stampClock();
    return pose;
  }
};

// `child` in the frame of `frame` (scale stays the child's world scale).
inline Pose relativePose(const Pose& frame, const Pose& child) {
  const Quaternion inv = Quaternion::inverse(frame.rotation);
  return {inv * (child.position - frame.position), inv * child.rotation, child.scale};
}

inline btTransform toBtTransform(const Vector3& p, const Quaternion& q) { return btTransform(toBt(q), toBt(p)); }

// Equal within rounding: a transform read back after a write is not a move.
inline bool samePosition(const Vector3& a, const Vector3& b) {
  const float tol = 1e-5f * std::max(1.f, std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}));
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
inline bool sameRotation(const Quaternion& a, const Quaternion& b) {
  return std::fabs(Quaternion::dot(a, b)) >= 1.f - 1e-7f;
}

// Where a collider's shape sits: its object's pose moved by the (scaled) centre offset.
inline btTransform shapeTransform(const Pose& p, const Vector3& center) {
  return toBtTransform(p.position + p.rotation * Vector3::scale(p.scale, center), p.rotation);
}

}  // namespace physics_detail
}  // namespace qz
