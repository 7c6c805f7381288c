#pragma once
// 2D colliders (physics2d_world.h). A collider belongs to the nearest active Rigidbody2D on its
// object or above it and moves with it; without one it is static geometry that follows its
// transform. Shapes are in the object's local x/y units, offset by `offset`, and take the
// transform's position, z rotation and scale.
//
// A trigger reports overlaps instead of colliding; a pair of colliders reports (trigger or
// collision) only when at least one side has a Rigidbody2D, and solid collisions need a dynamic
// body on one side. Colliders of the same body never report each other.
//
// The engine's Component has no 2D callbacks: a component that wants them also derives from
// Contact2DListener. Each step, for every pair that starts, goes on or ends touching, the 2D
// world calls the listeners among the active components on each collider's object and, when
// the collider sits below its body, on the body's object too; the argument is the OTHER side.
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"

class b2Fixture;

namespace qz {

template <typename T>
class TypeBuilder;
class GameObject;
class Physics2DWorld;
class Rigidbody2D;
class Collider2D;

struct ContactPoint2D {
  Vector2 point{};   // world
  Vector2 normal{};  // pointing from the other collider towards this one
  float separation = 0.f;
  Collider2D* collider = nullptr;       // the other side
  Collider2D* otherCollider = nullptr;  // this side
};

// Seen from the receiving side: `collider` and `rigidbody` are the incoming (other) ones,
// `otherCollider` and `otherRigidbody` the receiver's own.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;
  GameObject* gameObject = nullptr;  // the other collider's object
  Vector2 relativeVelocity{};        // of the other side relative to this one
  std::vector<ContactPoint2D> contacts;
  int contactCount() const { return int(contacts.size()); }
};

class Contact2DListener {
 public:
  virtual ~Contact2DListener() = default;
  virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void onTriggerStay2D(Collider2D& /*other*/) {}
  virtual void onTriggerExit2D(Collider2D& /*other*/) {}
  virtual void onCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void onCollisionStay2D(const Collision2D& /*collision*/) {}
  virtual void onCollisionExit2D(const Collision2D& /*collision*/) {}
};

// One convex piece of a collider, in the collider object's local frame (offset applied, scale
// not): a circle, or a polygon of 3 to 8 points.
struct ShapePart2D {
  bool circle = false;
  Vector2 center{};
  float radius = 0.f;
  std::vector<Vector2> points;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger = false;
  Vector2 offset{};
  float friction = 0.4f;
  float bounciness = 0.f;

  Rigidbody2D* attachedRigidbody() const;
  // Is the world point inside the collider (as of the last step or query)?
  bool overlapPoint(Vector2 worldPoint) const;
  // Did the last step find it touching / overlapping `other`?
  bool isTouching(const Collider2D& other) const;

  // The collider's convex pieces (local frame, see ShapePart2D).
  virtual void shapeParts(std::vector<ShapePart2D>& out) const = 0;

  static void describe(TypeBuilder<Collider2D>& t);

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 protected:
  Collider2D() = default;

 private:
  friend class Physics2DWorld;
  Physics2DWorld* world_ = nullptr;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
  void shapeParts(std::vector<ShapePart2D>& out) const override;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1.f, 1.f};
  void shapeParts(std::vector<ShapePart2D>& out) const override;
};

// Any simple polygon (convex or not, either winding); concave ones are cut into triangles.
class PolygonCollider2D final : public Collider2D {
 public:
  std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  void shapeParts(std::vector<ShapePart2D>& out) const override;
};

}  // namespace qz
