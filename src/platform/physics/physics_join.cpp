// Colliders and bodies joining and leaving a physics world, and changes that make them rebuild.
#include "platform/physics/physics_world.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

// Keeps the slots that tie components to the physics world. Joining makes a slot with a fresh id
// and marks the structure dirty, leaving the Bullet objects to syncStructure. Leaving takes the
// objects out at once but only marks the slot dead, since pairs may still point at it, and
// freeDead drops it later. When a body leaves, keepMotion first copies its velocities into the
// Rigidbody, unless it is kinematic or not in the Bullet world.
void PhysicsWorld::Impl::keepMotion(BodySlot& b) {
  if (!b.body || !b.inWorld || b.kinematicBuilt) return;
  b.rb->velocity_ = toQz(b.body->getLinearVelocity());
  b.rb->angularVelocity_ = toQz(b.body->getAngularVelocity());
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.slot_ && c.slot_->live) return;
  Impl& m = *impl_;
  auto s = std::make_unique<ColliderSlot>();
  s->collider = &c;
  s->transform = &c.transform();
  s->id = m.nextId++;
  s->wheel = c.isWheel();
  s->dirty = true;
  c.slot_ = s.get();
  c.world_ = this;
  m.colliders.push_back(std::move(s));
  m.structureDirty = true;
}

// A collider that merely leaves stays named in its dead slot, so the next dispatch can still
// deliver its exits; a destroyed one gets them here.
void PhysicsWorld::removeCollider(Collider& c, bool destroyed) {
  Impl& m = *impl_;
  if (ColliderSlot* s = c.slot_; s && s->live) {
    s->live = false;
    ++m.deadSlots;
    c.slot_ = nullptr;
    m.detachFromBody(*s);
    m.removeOwn(*s);
    if (s->external) {
      // The outside object's user pointer leads into this slot, so it is cleared before the slot
      // can be freed.
      s->external->setUserPointer(nullptr);
      s->external = nullptr;
    }
    s->object = nullptr;
    m.structureDirty = true;
  }
  if (!destroyed) return;
  // Its pairs end now: the collider will not exist at the next step.
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot& s = *m.colliders[i];
    // Dead slots from earlier leavings may still name this collider, so looking at c.slot_ alone
    // would miss them.
    if (s.collider != &c) continue;
    // Must come before the pointer is cleared: deliver gives up on a pair with a null collider.
    m.endPairsOf(s);
    s.collider = nullptr;
  }
  c.world_ = nullptr;
  // During dispatch the pair lists still point at slots; dispatch calls freeDead itself once its
  // callbacks are done.
  if (!m.dispatching) m.freeDead();
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.slot_ && rb.slot_->live) return;
  Impl& m = *impl_;
  auto b = std::make_unique<BodySlot>();
  b->rb = &rb;
  b->id = m.nextId++;
  b->dirty = true;
  rb.slot_ = b.get();
  rb.world_ = this;
  m.bodies.push_back(std::move(b));
  m.structureDirty = true;
  // Colliders below it may now belong to it.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
    if (c->slot_ && c->slot_->live) c->slot_->dirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb, bool /*destroyed*/) {
  Impl& m = *impl_;
  if (BodySlot* b = rb.slot_; b && b->live) {
    // Comes first, while the Bullet body is still in the world and b->rb is still set.
    Impl::keepMotion(*b);
    m.removeBodyObject(*b);
    for (auto& s : m.colliders) {
      if (s->body != b) continue;
      s->body = nullptr;
      s->childIndex = -1;
      m.removeOwn(*s);
      if (!s->external) s->object = nullptr;
      s->dirty = true;
    }
    b->live = false;
    ++m.deadSlots;
    b->rb = nullptr;
    rb.slot_ = nullptr;
    m.structureDirty = true;
  }
  rb.world_ = nullptr;  // it joins again (finding its world) when it becomes active
  if (!m.dispatching) m.freeDead();
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (!c.slot_ || !c.slot_->live) return;
  c.slot_->dirty = true;
  if (c.slot_->body) c.slot_->body->dirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
  if (!rb.slot_ || !rb.slot_->live) return;
  rb.slot_->dirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::ensureBuilt(Rigidbody&) { impl_->syncStructure(); }

// ---------------------------------------------------------------- objects moved elsewhere

void PhysicsWorld::useExternalObject(Collider& c, btCollisionObject* object) {
  Impl& m = *impl_;
  ColliderSlot* s = c.slot_;
  if (!s || !s->live) {
    Log::error("physics: '{}' has no active collider to stand for an outside object", c.transform().path());
    return;
  }
  if (s->external) {
    s->external->setUserPointer(nullptr);
    s->external = nullptr;
    s->object = nullptr;
  }
  if (!object) {
    s->dirty = true;
    m.structureDirty = true;
    return;
  }
  m.detachFromBody(*s);
  m.removeOwn(*s);
  s->external = object;
  s->object = object;
  s->childIndex = -1;
  s->info = ObjectInfo{};
  s->info.collider = s;
  s->info.trigger = c.isTrigger;
  s->info.isStatic = false;
  // With responds false, addManifoldPoints drops its solid contacts, so only trigger pairs are
  // reported.
  s->info.responds = false;
  s->layer = s->info.layer = c.layer();
  object->setUserPointer(&s->info);
  // Its pairs were judged without knowing it: judge them again.
  if (object->getBroadphaseHandle() && !btRigidBody::upcast(object)) m.readd(*object);
}

}  // namespace qz
