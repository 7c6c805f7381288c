/*
 * Ties one World to one Bullet world for its whole life. Construction registers the system and
 * takes in the components that are already active; destruction cuts their pointers back before the
 * slots go. In between, a step pushes structure and then poses into Bullet, steps it once, writes
 * the results back and only then gathers and dispatches contact pairs. The lookup and listing
 * methods read the same slots and pass over those that are no longer live.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace qz {

using namespace physics_detail;

namespace {

// A function-local static exists from its first use, whatever the order in which other statics are
// set up.
std::vector<PhysicsWorld*>& liveWorlds() {
  static std::vector<PhysicsWorld*> worlds;
  return worlds;
}

}  // namespace

// ---------------------------------------------------------------- the Bullet world

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  filter.owner = &o;
  // The near callback is a plain function with no object of its own; it reaches senseTrigger
  // through this pointer.
  dispatcher.impl = this;
  dispatcher.setNearCallback(&nearCallback);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  // Static geometry sleeps; its boxes are refreshed by hand when it moves.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  // Objects leave the Bullet world while it still exists. An external object is owned elsewhere
  // and lives on, so its user pointer is cleared rather than left pointing into a freed slot.
  for (auto& b : bodies) removeBodyObject(*b);
  for (auto& s : colliders) {
    removeOwn(*s);
    if (s->external) s->external->setUserPointer(nullptr);
  }
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
  // One row of 32 bits per layer; all ones let every pair of layers collide.
  for (uint32_t& row : layerMatrix_) row = 0xffffffffu;
  impl_->world.setGravity(toBt(gravity_));
  liveWorlds().push_back(this);
  world.addSystem(this);
  // Components already active join now.
  for (const auto& o : world.objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* rb = componentAs<Rigidbody>(c.get())) {
        // These components were enabled before this world could be found, so the link their
        // onEnable would have made is set here.
        rb->world_ = this;
        addBody(*rb);
      } else if (auto* col = componentAs<Collider>(c.get())) {
        col->world_ = this;
        addCollider(*col);
      }
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  world_.removeSystem(this);
  std::erase(liveWorlds(), this);
  // Components may outlive this world. Their pointers are cleared while the slots can still be
  // read, which is why impl_ is reset last.
  for (auto& s : impl_->colliders) {
    if (!s->collider) continue;
    s->collider->world_ = nullptr;
    s->collider->slot_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    if (!b->live || !b->rb) continue;
    Rigidbody& rb = *b->rb;
    Impl::keepMotion(*b);
    rb.world_ = nullptr;
    rb.slot_ = nullptr;
  }
  impl_.reset();
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
  for (PhysicsWorld* p : liveWorlds())
    if (&p->world_ == &world) return p;
  return nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
  World* w = World::current();
  return w ? of(*w) : nullptr;
}

void PhysicsWorld::setGravity(Vector3 g) {
  gravity_ = g;
  impl_->world.setGravity(toBt(g));  // every body that uses gravity follows
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::fixedStep(World&, float dt) { simulate(dt); }

void PhysicsWorld::simulate(float dt) {
  // Written as a negated test so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.f)) return;
  Impl& m = *impl_;
  stats_ = {};
  m.syncStructure();
  m.syncPoses();
  m.preStep(dt);
  beforeBulletStep.raise(dt);
  // The near phase appends hits during the step, so the list must be emptied before it and not
  // after.
  m.triggerHits.clear();
  // With zero substeps Bullet advances once by exactly dt instead of splitting time into its own
  // fixed steps.
  m.world.stepSimulation(dt, 0);
  ++steps_;
  m.writeBack();
  afterBulletStep.raise(dt);
  m.gatherPairs();
  m.dispatch();
}

void PhysicsWorld::syncTransforms() {
  impl_->syncStructure();
  impl_->syncPoses();
}

void PhysicsWorld::onObjectDestroyed(World&, GameObject& object) {
  // Components normally leave through their own destroy callbacks; this catches any that did not.
  for (const auto& c : object.components()) {
    // A component that has already left has a null or different world_, so it is not removed
    // twice.
    if (auto* col = componentAs<Collider>(c.get()); col && col->world_ == this) removeCollider(*col, true);
    if (auto* rb = componentAs<Rigidbody>(c.get()); rb && rb->world_ == this) removeBody(*rb, true);
  }
}

// ---------------------------------------------------------------- contents

std::vector<Collider*> PhysicsWorld::colliders() const {
  std::vector<Collider*> out;
  colliders(out);
  return out;
}

void PhysicsWorld::colliders(std::vector<Collider*>& out) const {
  out.clear();
  for (const auto& s : impl_->colliders)
    if (s->live) out.push_back(s->collider);
}

std::vector<Rigidbody*> PhysicsWorld::rigidbodies() const {
  std::vector<Rigidbody*> out;
  for (const auto& b : impl_->bodies)
    if (b->live) out.push_back(b->rb);
  return out;
}

std::vector<WheelCollider*> PhysicsWorld::wheels() const {
  std::vector<WheelCollider*> out;
  // The wheel flag is what makes the downcast valid.
  for (const auto& s : impl_->colliders)
    if (s->live && s->wheel) out.push_back(static_cast<WheelCollider*>(s->collider));
  return out;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
  ColliderSlot* s = resolveSlot(object, childIndex);
  return s && s->live ? s->collider : nullptr;
}

}  // namespace qz
