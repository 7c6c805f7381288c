#pragma once
// The private state of a physics world and the parts of its step (private to physics/). Each
// group of members below is defined in the file its heading names.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_pose.h"
#include "platform/physics/physics_slots.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace qz {

namespace physics_detail {
// The body's object pose as the transform gives it, read again only after a write (every writer
// of the last pose reads it from the transform, so an unwritten transform still gives the same).
inline void readLastPose(BodySlot& b) {
  const Transform& t = b.rb->transform();
  if (b.lastStamp != 0 && !t.writtenSince(b.lastStamp)) return;
  b.lastPosition = t.position();
  b.lastRotation = t.rotation();
  b.lastStamp = Transform::stampClock();
}

// Bullet multiplies the two sides' frictions: 0.775² ≈ 0.6, dry friction between ordinary surfaces.
inline constexpr float kFriction = 0.775f;
}  // namespace physics_detail

struct PhysicsWorld::Impl {
  // ---- making and ending the Bullet world (physics_world.cpp) ----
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
  size_t deadSlots = 0;  // colliders and bodies that left and are still kept
  std::vector<Pair> pairs;  // touching pairs after the last dispatch, sorted by ids
  std::vector<RawContact> contacts;
  std::vector<Pair> scratchPairs;
  std::vector<RawContact> scratchContacts;
  std::vector<Pair> exits, enters, stays;  // of the last dispatch (kept for their storage)
  Collision collision;  // reused for each collision callback

  // ---- joining and leaving (physics_join.cpp) ----
  // A leaving body's motion, kept in its component for when it joins again.
  static void keepMotion(physics_detail::BodySlot& b);

  // ---- which pairs Bullet considers (physics_filter.cpp) ----
  bool pairWanted(const physics_detail::ObjectInfo& a, const physics_detail::ObjectInfo& b) const;
  // Takes an object out of Bullet and back in, so that its pairs are filtered again.
  void readd(btCollisionObject& o);

  // ---- trigger overlaps in the near phase (physics_trigger_sense.cpp) ----
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  bool senseTrigger(const btCollisionObject* o0, const btCollisionObject* o1);

  // ---- which Bullet objects stand for which colliders (physics_structure.cpp) ----
  void syncStructure();
  physics_detail::BodySlot* findBody(const Collider& c) const;
  void rebuildOwn(physics_detail::ColliderSlot& s);
  void removeOwn(physics_detail::ColliderSlot& s);
  void removeBodyObject(physics_detail::BodySlot& b);
  void detachFromBody(physics_detail::ColliderSlot& s);

  // ---- building a body (physics_body_build.cpp) ----
  void rebuildBody(physics_detail::BodySlot& b);
  void addRigidBody(physics_detail::BodySlot& b, btCollisionShape& shape, const physics_detail::Pose& bodyPose);
  static void startMotion(physics_detail::BodySlot& b, const Vector3& v, const Vector3& w, bool wasAsleep);

  // ---- moved transforms and changed colliders (physics_pose_sync.cpp) ----
  void syncPoses();
  void placeFollowers(physics_detail::BodySlot& b, const physics_detail::Pose& bodyPose);

  // ---- motion around the Bullet step (physics_motion.cpp) ----
  void preStep(float dt);
  void writeBack();

  // ---- wheels (wheel_collider.cpp; the ray is in physics_queries.cpp) ----
  void stepWheels(physics_detail::BodySlot& b, float dt);
  static physics_detail::Pose wheelPose(WheelCollider& w, const Transform& bodyTransform,
                                        const physics_detail::Pose& bodyPose);
  // The nearest solid hit of a wheel's ray, ignoring the wheel's own body.
  bool wheelRay(const physics_detail::BodySlot& b, int layer, const btVector3& from, const btVector3& to,
                float& fraction, btVector3& point, btVector3& normal, physics_detail::ColliderSlot*& hit) const;

  // ---- the pairs touching after the step (physics_contacts.cpp) ----
  void gatherPairs();

  // ---- contact callbacks (physics_dispatch.cpp) ----
  void dispatch();
  void endPairsOf(physics_detail::ColliderSlot& s);  // immediate exits (destroyed colliders)
  void deliver(int kind, const Pair& p, const RawContact* contacts);
  void freeDead();

  // ---- queries (physics_queries.cpp) ----
  void prepareQuery();
  bool hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && owner.queriesHitTriggers_);
  }
};

}  // namespace qz
