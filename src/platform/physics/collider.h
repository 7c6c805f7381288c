#pragma once
// Colliders: the shapes objects touch with. A collider belongs to the nearest active body
// (Rigidbody) on its object or above it, and moves with that body; without one it is static
// geometry (moving its transform still moves it, for the next step and for queries).
//
// A trigger collider reports overlaps (onTriggerEnter/Stay/Exit) instead of colliding; a pair
// reports only when at least one side has a body (kinematic bodies count). Callbacks go to every
// active component on the collider's object and, when the collider sits on a child of its body,
// also to those on the body's object. The argument is always the OTHER collider: its object,
// tag and layer are other.gameObject(), other.tag(), other.layer(); the root of its tree is
// other.transform().root().
//
// Sizes are in the object's local units and scale with the transform's lossy scale.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/bounds.h"
#include "platform/reflect/field_codec.h"

class btCollisionObject;

namespace qz {

template <typename T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Wheel };

class Collider : public Component {
 public:
  ~Collider() override;

  // ---- scene fields ----
  bool isTrigger = false;
  Vector3 center{};  // offset of the shape in the object's local axes

  virtual ColliderShape shape() const = 0;
  virtual bool isWheel() const { return false; }

  // The body this collider moves with, or null for static geometry.
  Rigidbody* attachedRigidbody() const;
  bool isStatic() const { return attachedRigidbody() == nullptr; }
  // The object's layer and tag (a collider has no layer of its own).
  int layer() const;
  const std::string& tag() const;

  // World-space box around the shape.
  Bounds bounds() const;
  // The shape as world-space triangles (appended; indices refer to `vertices` as grown), for
  // path-finding meshes and debug drawing. Round shapes are tessellated coarsely.
  virtual void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

  // ---- for packages built directly on Bullet; null while not in a physics world ----
  // The Bullet object the shape lives in (the body's, for colliders of a body) and the index of
  // the shape in that object's compound, -1 when it is the whole object.
  btCollisionObject* bulletObject() const;
  int bulletChildIndex() const;

  static void describe(TypeBuilder<Collider>& t);

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 protected:
  // The shape's corners / extreme points in the object's local frame (scale not applied).
  virtual Bounds localBounds() const = 0;
  // Tells the physics world that a shape setting changed through a setter.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  Vector3 size{1.f, 1.f, 1.f};

  ColliderShape shape() const override { return ColliderShape::Box; }
  void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 protected:
  Bounds localBounds() const override { return Bounds(center, size); }
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape shape() const override { return ColliderShape::Sphere; }
  void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 protected:
  Bounds localBounds() const override;
};

// A capsule along one local axis; height is the whole length, end caps included.
enum class CapsuleDirection { X, Y, Z };
QZ_ENUM(CapsuleDirection, "X", "Y", "Z");

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  CapsuleDirection direction = CapsuleDirection::Y;

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 protected:
  Bounds localBounds() const override;
};

// Simple meshes the scene can name instead of listing vertices.
enum class MeshPrimitive { None, Plane, Quad, Cube };
QZ_ENUM(MeshPrimitive, "None", "Plane", "Quad", "Cube");

// A triangle mesh in the object's local frame. A convex mesh collider is the hull of its
// vertices and may belong to a dynamic body; a concave one is static or kinematic geometry
// only (on a dynamic body it is used as its hull, with a log line).
class MeshCollider final : public Collider {
 public:
  bool convex = false;
  // Used when `vertices` is empty: Plane is 10 × 10 m in x/z, Quad 1 × 1 m in x/y, Cube 1 m.
  MeshPrimitive primitive = MeshPrimitive::None;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three indices per triangle

  // Replaces the mesh (run-time meshes); takes effect from the next step or query.
  void setMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  // The triangles in use, primitive expanded (local frame).
  void meshData(std::vector<Vector3>& outVertices, std::vector<int>& outTriangles) const;
  // Counts setMesh calls, so that users of the mesh can tell it changed.
  uint32_t meshVersion() const { return meshVersion_; }

  ColliderShape shape() const override { return ColliderShape::Mesh; }
  void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 protected:
  Bounds localBounds() const override;

 private:
  friend class PhysicsWorld;
  uint32_t meshVersion_ = 0;
};

}  // namespace qz
