// Which Bullet object stands for each collider: its own (static geometry, a body's trigger), a
// child of its body's compound, or none (wheels). Rebuilt when a collider joins, changes or moves
// under another body.
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_internal.h"

namespace qz {

using namespace physics_detail;

namespace {

// Finds the body a collider belongs to now and gives it the Bullet object that follows.
void syncAttachment(PhysicsWorld::Impl& m, ColliderSlot& s) {
  s.dirty = false;
  s.parent = s.collider->transform().parent();
  s.layer = s.collider->layer();
  BodySlot* nb = m.findBody(*s.collider);
  if (s.wheel) {
    if (nb != s.body) {
      if (s.body) s.body->dirty = true;
      if (nb) nb->dirty = true;
    }
    s.body = nb;
    return;
  }
  if (nb != s.body) {
    if (s.body) s.body->dirty = true;
    m.removeOwn(s);
    // A mesh is built differently for static geometry and for a body.
    s.shape.reset();
    s.inner.reset();
    s.mesh.reset();
    s.body = nb;
    s.childIndex = -1;
    s.object = nullptr;
  }
  if (!nb || s.collider->isTrigger) {
    m.rebuildOwn(s);
  } else {
    m.removeOwn(s);
    nb->dirty = true;
  }
}

}  // namespace

void PhysicsWorld::Impl::syncStructure() {
  // Rebuilding may find more to do (a collider moved under another body); a few passes settle it.
  for (int pass = 0; pass < 4 && structureDirty; ++pass) {
    structureDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderSlot& s = *colliders[i];
      if (s.live && s.dirty && !s.external) syncAttachment(*this, s);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i]->live && bodies[i]->dirty) rebuildBody(*bodies[i]);
  }
}

BodySlot* PhysicsWorld::Impl::findBody(const Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->slot_ && rb->slot_->live) return rb->slot_;
  return nullptr;
}

void PhysicsWorld::Impl::rebuildOwn(ColliderSlot& s) {
  removeOwn(s);
  const Collider& c = *s.collider;
  const Pose pose = worldPose(c.transform());
  buildShape(s, pose.scale);
  s.key = shapeKeyOf(c, pose.scale);
  s.pose = pose;
  s.layer = c.layer();
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(s.shape.get());
  obj->setFriction(kFriction);
  s.info = ObjectInfo{};
  s.info.collider = &s;
  s.info.body = s.body;
  s.info.trigger = c.isTrigger;
  s.info.isStatic = s.body == nullptr;
  s.info.layer = s.layer;
  obj->setUserPointer(&s.info);
  int flags = obj->getCollisionFlags();
  if (s.body) {
    // A trigger of a body follows it (placed from the body's pose each step).
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    s.relative = relativePose(worldPose(s.body->rb->transform()), pose);
    s.bodyObject = &s.body->rb->gameObject();
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    s.bodyObject = nullptr;
  }
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setWorldTransform(shapeTransform(pose, c.center));
  const int group = c.isTrigger ? btBroadphaseProxy::SensorTrigger
                                : (s.body ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter);
  world.addCollisionObject(obj.get(), group, btBroadphaseProxy::AllFilter);
  obj->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.object = obj.get();
  s.own = std::move(obj);
  s.inWorld = true;
}

void PhysicsWorld::Impl::removeOwn(ColliderSlot& s) {
  if (!s.own) return;
  if (s.inWorld) world.removeCollisionObject(s.own.get());
  if (s.object == s.own.get()) s.object = nullptr;
  s.own.reset();
  s.inWorld = false;
}

void PhysicsWorld::Impl::removeBodyObject(BodySlot& b) {
  if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::detachFromBody(ColliderSlot& s) {
  if (!s.body) return;
  s.body->dirty = true;
  s.body = nullptr;
  s.childIndex = -1;
  structureDirty = true;
}

}  // namespace qz
