#pragma once
// The 3D physics of a world, over a Bullet dynamics world. The host makes one per World after
// the world (it adds itself: `PhysicsWorld physics(world);`) and it leaves the world when
// destroyed. Colliders and bodies join it when they become active and enabled, and leave when
// they stop being so; ones already active when it is made join at once.
//
// Each fixed step (after every component's fixedUpdate):
//   1. moved transforms, changed shapes and new or removed colliders and bodies reach Bullet;
//   2. wheels cast their rays and apply suspension and tyre forces; drag is applied;
//   3. Bullet steps exactly once by the fixed step;
//   4. dynamic bodies' poses are written to their transforms;
//   5. trigger and collision callbacks for the step: exits, then enters, then stays, each once
//      per collider pair. Pairs end (exit) also when a collider is disabled, deactivated or
//      destroyed while touching: at the next step, or at once when it is destroyed.
// Collision callbacks need a dynamic (non-kinematic) body on at least one side.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/world.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace qz {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of `world` / of the current world; nullptr when it has none.
  static PhysicsWorld* of(const World& world);
  static PhysicsWorld* current();

  World& world() const { return world_; }

  // ---- settings ----
  Vector3 gravity() const { return gravity_; }
  void setGravity(Vector3 g);
  // Layer collision matrix (all pairs collide by default).
  void setLayerCollision(int layer1, int layer2, bool collide);
  void ignoreLayerCollision(int layer1, int layer2, bool ignore = true) { setLayerCollision(layer1, layer2, !ignore); }
  bool layersCollide(int layer1, int layer2) const;
  // Bits of the layers that `layer` collides with.
  int collisionMaskOf(int layer) const;
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

  // ---- stepping ----
  void fixedStep(World& world, float dt) override;
  void onObjectDestroyed(World& world, GameObject& object) override;
  // One step of `dt` seconds, exactly as the world's fixed step runs it (tools, benchmarks).
  void simulate(float dt);
  // Brings moved transforms and changed colliders into Bullet now (queries do this themselves).
  void syncTransforms();
  uint64_t stepCount() const { return steps_; }
  // Raised inside each step: before Bullet steps (after wheels) and after the poses are written
  // back, before the contact callbacks. For packages that drive Bullet objects of their own.
  Event<float> beforeBulletStep;
  Event<float> afterBulletStep;

  // ---- queries (what Physics:: forwards to) ----
  bool raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* out, int layerMask,
               QueryTriggerInteraction q);
  std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction q);
  bool sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit* out,
                  int layerMask, QueryTriggerInteraction q);
  std::vector<Collider*> overlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q);
  std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                    QueryTriggerInteraction q);
  bool checkSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q);

  // ---- what is in the world ----
  // Active colliders (wheels included), in the order they joined.
  std::vector<Collider*> colliders() const;
  // The same into `out` (replaced; its storage is kept between calls).
  void colliders(std::vector<Collider*>& out) const;
  std::vector<Rigidbody*> rigidbodies() const;
  std::vector<WheelCollider*> wheels() const;

  // Counts of the last step (benchmarks, debug overlays).
  struct StepStats {
    int triggerPairs = 0;    // overlapping trigger pairs
    int collisionPairs = 0;  // touching solid pairs
    int callbacks = 0;       // component callbacks delivered
    int wheelsGrounded = 0;
  };
  const StepStats& lastStepStats() const { return stats_; }

  // ---- for packages built directly on Bullet (the on-foot character's controller) ----
  // The Bullet world; its broadphase keeps ghost-object pair caches up to date.
  btDiscreteDynamicsWorld& bulletWorld();
  // The collider a Bullet object (and compound child index, -1 for none) stands for.
  Collider* colliderOf(const btCollisionObject* object, int childIndex = -1) const;
  // Lets an object made and moved elsewhere (a character's ghost, already in bulletWorld())
  // stand for `collider`: the collider gets no Bullet object of its own; the object is reported
  // as that collider in queries, triggers and contacts, and counts as a kinematic body. Pass
  // nullptr to give the collider its own object again. Ends when the collider leaves.
  void useExternalObject(Collider& collider, btCollisionObject* object);

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;

  // Joining and leaving (called by the components).
  void addCollider(Collider& c);
  void removeCollider(Collider& c, bool destroyed);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb, bool destroyed);
  void colliderChanged(Collider& c);
  void bodyChanged(Rigidbody& rb);
  // Builds what a body needs now (forces and velocities set right after it joined).
  void ensureBuilt(Rigidbody& rb);

  World& world_;
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0.f, -9.81f, 0.f};
  bool queriesHitTriggers_ = true;
  uint32_t layerMatrix_[32];
  uint64_t steps_ = 0;
  StepStats stats_;
};

}  // namespace qz
