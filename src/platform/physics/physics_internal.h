#pragma once
// What the physics world keeps per collider and per body (private to physics/).
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace qz {

class WheelCollider;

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
Pose worldPose(const Transform& t);
// `child` in the frame of `frame` (scale stays the child's world scale).
Pose relativePose(const Pose& frame, const Pose& child);
btTransform toBtTransform(const Vector3& p, const Quaternion& q);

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
ShapeKey shapeKeyOf(const Collider& c, const Vector3& scale);

struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderSlot {
  Collider* collider = nullptr;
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
ColliderSlot* resolveSlot(const btCollisionObject* object, int index);

// Volume of a collider's shape at a world scale (for the default centre of mass and inertia).
float shapeVolume(const Collider& c, const Vector3& scale);
// Builds the Bullet shape of a collider at a world scale (wheels have none).
void buildShape(ColliderSlot& slot, const Vector3& scale);

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  struct Filter : btOverlapFilterCallback {
    const PhysicsWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // A contact point of a pair, kept from the side of the pair's first collider `a`.
  struct RawContact {
    Vector3 pointOnA{}, pointOnB{};
    Vector3 normal{};  // from b towards a
    float separation = 0.f;
    float impulse = 0.f;
  };
  struct Pair {
    physics_detail::ColliderSlot* a = nullptr;  // lower id first
    physics_detail::ColliderSlot* b = nullptr;
    bool trigger = false;
    int first = 0, count = 0;  // into contacts
  };

  // Trigger pairs only need to know whether they overlap: the dispatcher hands them to
  // senseTrigger instead of building contact manifolds (penetration depth of a body deep inside a
  // zone is the most expensive thing Bullet computes).
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    Impl* impl = nullptr;
  };
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  bool senseTrigger(const btCollisionObject* o0, const btCollisionObject* o1);
  struct TriggerHit {
    const btCollisionObject* o0;
    int child0;
    const btCollisionObject* o1;
    int child1;
  };
  std::vector<TriggerHit> triggerHits;  // overlaps sensed in the current step

  PhysicsWorld& owner;
  // Slots outlive Bullet's world so that its destructor can still read their objects.
  std::vector<std::unique_ptr<physics_detail::ColliderSlot>> colliders;
  std::vector<std::unique_ptr<physics_detail::BodySlot>> bodies;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostPairs;
  Filter filter;

  uint64_t nextId = 1;
  bool structureDirty = false;
  bool aabbsStale = false;
  bool dispatching = false;
  std::vector<Pair> pairs;  // touching pairs after the last dispatch, sorted by ids
  std::vector<RawContact> contacts;
  std::vector<Pair> scratchPairs;
  std::vector<RawContact> scratchContacts;
  Collision collision;  // reused for each collision callback

  bool pairWanted(const physics_detail::ObjectInfo& a, const physics_detail::ObjectInfo& b) const;
  physics_detail::BodySlot* findBody(const Collider& c) const;

  void syncStructure();
  void syncPoses();
  void rebuildOwn(physics_detail::ColliderSlot& s);
  void rebuildBody(physics_detail::BodySlot& b);
  void removeOwn(physics_detail::ColliderSlot& s);
  void removeBodyObject(physics_detail::BodySlot& b);
  void detachFromBody(physics_detail::ColliderSlot& s);
  void placeFollowers(physics_detail::BodySlot& b, const physics_detail::Pose& bodyPose);
  void readd(btCollisionObject& o);

  void preStep(float dt);
  void writeBack();
  void gatherPairs();
  void dispatch();
  void endPairsOf(physics_detail::ColliderSlot& s);  // immediate exits (destroyed colliders)
  void deliver(int kind, const Pair& p, const RawContact* contacts);
  void freeDead();

  // Wheels (wheel_collider.cpp).
  void stepWheels(physics_detail::BodySlot& b, float dt);
  // The nearest solid hit of a wheel's ray, ignoring the wheel's own body.
  bool wheelRay(const physics_detail::BodySlot& b, int layer, const btVector3& from, const btVector3& to,
                float& fraction, btVector3& point, btVector3& normal, physics_detail::ColliderSlot*& hit) const;

  void prepareQuery();
  bool hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers_);
  }
};

}  // namespace qz
