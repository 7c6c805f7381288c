#pragma once
// What the physics world keeps per collider and per body, and what a Bullet object's user
// pointer leads back to (private to physics/).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_pose.h"

namespace qz {

class GameObject;
class Rigidbody;
class WheelCollider;

namespace physics_detail {

struct BodySlot;
struct ColliderSlot;

// What a Bullet object's user pointer points at.
struct ObjectInfo {
  ColliderSlot* collider = nullptr;  // the single collider of the object (null for a compound body)
  BodySlot* body = nullptr;          // the body the object is or moves with
  bool trigger = false;
  bool dynamic = false;  // a non-kinematic body
  bool isStatic = true;  // no body at all
  bool responds = true;  // false for objects moved elsewhere (ghosts): no collision callbacks
  int layer = 0;
};

// The shape settings a Bullet shape was built from; a change rebuilds it.
struct ShapeKey {
  ColliderShape kind = ColliderShape::Box;
  Vector3 center{};
  Vector3 a{};  // box size / (radius, height, direction) / mesh (count, count, version)
  Vector3 scale{1.f, 1.f, 1.f};
  bool trigger = false;
  bool convex = false;
  bool operator==(const ShapeKey&) const = default;
};

struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderSlot {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's own (it never moves to another object)
  uint64_t id = 0;
  bool live = true;    // false once the collider left; its pairs end at the next dispatch
  bool dirty = true;   // shape or attachment to rebuild
  bool wheel = false;
  BodySlot* body = nullptr;  // attached body, if any
  int childIndex = -1;       // in the body's compound
  btCollisionObject* object = nullptr;  // where the shape lives (own, body's or external)
  std::unique_ptr<btCollisionObject> own;  // static geometry or a trigger of a body
  btCollisionObject* external = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;  // the mesh shape a scaled or hull shape wraps
  std::unique_ptr<MeshData> mesh;
  ObjectInfo info;  // for an own object
  ShapeKey key;
  Transform* parent = nullptr;  // to notice re-parenting
  int layer = 0;
  Pose pose;      // last pushed world pose of the collider's object
  Pose relative;  // in its body's frame
  PoseCache seen;  // the object's world pose as last read
  // A wheel: its pose in the frame of the body it hangs on (kept while nothing between them is
  // written), and its tyre impulses of the last step, where the next step's solve starts.
  Pose inBody;
  uint64_t inBodyStamp = 0;
  const Transform* inBodyOf = nullptr;
  float lastLong = 0.f, lastLat = 0.f, lastBrake = 0.f;
  bool inWorld = false;
  bool referenced = false;  // scratch: some pair still refers to it
  // The object of the body the collider last belonged to: it hears the collider's contacts.
  Ref<GameObject> bodyObject;
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  uint64_t id = 0;
  bool live = true;
  bool dirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderSlot*> solids;    // compound children, in order
  std::vector<ColliderSlot*> triggers;  // own objects that follow the body
  std::vector<WheelCollider*> wheels;
  ObjectInfo info;
  Vector3 com{};           // centre of mass in the object's frame
  Vector3 lastPosition{};  // object pose last read from or written to the transform
  Quaternion lastRotation{};
  uint64_t lastStamp = 0;  // the transforms' clock when the two above were last read from it
  PoseCache seen;  // the object's world pose as last read
  Vector3 preStepVelocity{};
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition{};
  Quaternion moveRotation{};
  bool inWorld = false;
  bool kinematicBuilt = false;
  int layer = 0;
  std::unique_ptr<btCollisionShape> emptyShape;  // for a body without solid colliders
};

// Resolves the collider a Bullet object (and compound child / part index) stands for.
inline ColliderSlot* resolveSlot(const btCollisionObject* object, int index) {
  if (!object) return nullptr;
  const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  const BodySlot* b = info->body;
  if (!b || b->solids.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(index)];
  return b->solids.front();
}

// ---- shapes (physics_shapes.cpp) ----
ShapeKey shapeKeyOf(const Collider& c, const Vector3& scale);
// A box collider's own fields are still those of `key` (the scale is not asked).
inline bool boxFieldsHold(const Collider& c, const ShapeKey& key) {
  return static_cast<const BoxCollider&>(c).size == key.a && c.center == key.center && c.isTrigger == key.trigger &&
         !key.convex;
}
// shapeKeyOf(c, scale) == key, without building the key for boxes (most static geometry).
inline bool keyHolds(const Collider& c, const Vector3& scale, const ShapeKey& key) {
  // A collider's kind is its class: it never changes.
  if (key.kind != ColliderShape::Box) return shapeKeyOf(c, scale) == key;
  return boxFieldsHold(c, key) && scale == key.scale;
}
// Volume of a collider's shape at a world scale (for the default centre of mass and inertia).
float shapeVolume(const Collider& c, const Vector3& scale);
// Builds the Bullet shape of a collider at a world scale (wheels have none).
void buildShape(ColliderSlot& slot, const Vector3& scale);

}  // namespace physics_detail
}  // namespace qz
