#pragma once
// What a collision callback receives: the other side of the contact and the contact points,
// seen from the receiving object.
#include <vector>

#include "platform/math/vector3.h"

namespace qz {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{};             // on the surface of the other collider (world)
  Vector3 normal{};            // pointing from the other collider towards this one
  float separation = 0.f;      // negative while the colliders overlap
  float impulse = 0.f;         // normal impulse the solver applied at this point in the step (N·s)
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null for static geometry
  Transform* transform = nullptr;    // the other body's transform, or the other collider's
  // Velocity of the other side relative to this one at the start of the step (m/s).
  Vector3 relativeVelocity{};
  // Total impulse the solver applied to resolve the contact in the step, pushing this side (N·s).
  Vector3 impulse{};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // The i-th contact; a zero contact (with a log line) for an index out of range.
  ContactPoint getContact(int i) const;
};

}  // namespace qz
