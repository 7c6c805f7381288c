// Moved transforms and changed colliders reaching Bullet before a step (or a query): bodies moved
// by hand, children moved within their body, static geometry moved, layers and shapes changed.
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_internal.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

namespace {

using Impl = PhysicsWorld::Impl;

// A collider moved under another parent is left to the structure pass, which finds its body.
bool reparented(Impl& m, ColliderSlot& s) {
  if (s.transform->parent() == s.parent) return false;
  s.dirty = true;
  m.structureDirty = true;
  return true;
}

// Moved by hand: a dynamic body is teleported there and keeps its velocity; a kinematic one
// sweeps there during the step.
void moveBody(Impl& m, BodySlot& b, const Pose& p) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool moved = !samePosition(p.position, b.lastPosition) || !sameRotation(p.rotation, b.lastRotation);
  const Vector3 targetPos = b.hasMovePosition ? b.movePosition : p.position;
  const Quaternion targetRot = b.hasMoveRotation ? b.moveRotation : p.rotation;
  if (moved || b.hasMovePosition || b.hasMoveRotation) {
    const btTransform t = toBtTransform(targetPos + targetRot * b.com, targetRot);
    body.setWorldTransform(t);
    // Kinematic bodies keep the last pose as the step's start, so Bullet derives their velocity.
    if (!b.kinematicBuilt) {
      body.setInterpolationWorldTransform(t);
      if (!b.hasMovePosition && !b.hasMoveRotation) body.activate(true);
    }
    m.world.updateSingleAabb(&body);
  }
  if (!b.kinematicBuilt && (b.hasMovePosition || b.hasMoveRotation)) {
    rb.transform().setPositionAndRotation(targetPos, targetRot);
    b.hasMovePosition = b.hasMoveRotation = false;
  }
  if (!b.kinematicBuilt) readLastPose(b);
}

// Moved children move in the body's compound; true when a shape change needs the body rebuilt.
bool syncSolids(Impl& m, BodySlot& b, const Pose& p) {
  const Transform& bodyTransform = b.rb->transform();
  bool rebuild = false, childMoved = false;
  for (ColliderSlot* s : b.solids) {
    if (!s->live || reparented(m, *s)) continue;
    const Collider& c = *s->collider;
    s->layer = s->transform->gameObject().layer();
    const bool own = s->transform == &bodyTransform;
    const Pose cp = own ? p : s->seen.of(*s->transform);
    if (!keyHolds(c, cp.scale, s->key) || c.isTrigger) {
      rebuild = true;
      continue;
    }
    // On the body's own transform it sits at the body's frame by definition.
    if (own) continue;
    const Pose rel = relativePose(p, cp);
    if (!samePosition(rel.position, s->relative.position) || !sameRotation(rel.rotation, s->relative.rotation)) {
      s->relative = rel;
      const Vector3 at = rel.position + rel.rotation * Vector3::scale(cp.scale, c.center);
      b.compound->updateChildTransform(s->childIndex, toBtTransform(at - b.com, rel.rotation), false);
      childMoved = true;
    }
  }
  if (childMoved) b.compound->recalculateLocalAabb();
  return rebuild;
}

// Triggers that follow the body keep their place in its frame; true when one became a solid.
bool syncTriggers(Impl& m, BodySlot& b, const Pose& p) {
  const Transform& bodyTransform = b.rb->transform();
  bool rebuild = false;
  for (ColliderSlot* s : b.triggers) {
    if (!s->live || reparented(m, *s)) continue;
    const Collider& c = *s->collider;
    const Pose cp = s->transform == &bodyTransform ? p : s->seen.of(*s->transform);
    if (!keyHolds(c, cp.scale, s->key)) {
      s->dirty = true;
      m.structureDirty = true;
      if (!c.isTrigger) rebuild = true;
      continue;
    }
    s->relative = relativePose(p, cp);
    if (const int layer = c.layer(); layer != s->layer) {
      s->layer = s->info.layer = layer;
      m.readd(*s->own);
    }
  }
  return rebuild;
}

void syncBodyPose(Impl& m, BodySlot& b) {
  Rigidbody& rb = *b.rb;
  const Pose p = b.seen.of(rb.transform());
  if (const int layer = rb.gameObject().layer(); layer != b.layer) {
    b.layer = b.info.layer = layer;
    m.readd(*b.body);
  }
  moveBody(m, b, p);
  const bool solidsChanged = syncSolids(m, b, p);
  const bool triggersChanged = syncTriggers(m, b, p);
  if (solidsChanged || triggersChanged) {
    b.dirty = true;
    m.structureDirty = true;
  }
  if (b.triggers.empty()) return;
  const btTransform& bt = b.body->getWorldTransform();
  const Quaternion bq = toQz(bt.getRotation());
  m.placeFollowers(b, Pose{toQz(bt.getOrigin()) - bq * b.com, bq, p.scale});
}

// Static geometry: moved, reshaped or put on another layer. Most of it never changes, so the
// common path reads as little as it can.
void syncOwnPose(Impl& m, ColliderSlot& s) {
  if (reparented(m, s) || s.wheel || s.body || !s.own) return;
  const Collider& c = *s.collider;
  const Transform& t = *s.transform;
  // Not written since the last look: it stands where it was then, so only its fields can differ.
  const bool written = !s.seen.valid || t.writtenSince(s.seen.stamp);
  const Pose& cp = written ? s.seen.of(t) : s.seen.unchanged();
  // Unwritten, it keeps the scale its shape was last checked or built at: only a box's own fields
  // can have changed.
  const bool holds =
      written || s.key.kind != ColliderShape::Box ? keyHolds(c, cp.scale, s.key) : boxFieldsHold(c, s.key);
  if (!holds) {
    m.rebuildOwn(s);
    return;
  }
  if (const int layer = t.gameObject().layer(); layer != s.layer) {
    s.layer = s.info.layer = layer;
    m.readd(*s.own);
  }
  if (written && (!samePosition(cp.position, s.pose.position) || !sameRotation(cp.rotation, s.pose.rotation))) {
    s.pose = cp;
    s.own->setWorldTransform(shapeTransform(cp, c.center));
    m.world.updateSingleAabb(s.own.get());
  }
}

}  // namespace

void PhysicsWorld::Impl::syncPoses() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (b.live && b.inWorld) syncBodyPose(*this, b);
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderSlot& s = *colliders[i];
    if (s.live && !s.external) syncOwnPose(*this, s);
  }
  if (structureDirty) {
    syncStructure();
    if (structureDirty) Log::warning("physics: collider attachments did not settle this step");
  }
}

void PhysicsWorld::Impl::placeFollowers(BodySlot& b, const Pose& bodyPose) {
  for (ColliderSlot* s : b.triggers) {
    if (!s->live || !s->own) continue;
    Pose p{bodyPose.position + bodyPose.rotation * s->relative.position, bodyPose.rotation * s->relative.rotation,
           s->relative.scale};
    s->own->setWorldTransform(shapeTransform(p, s->collider->center));
  }
}

}  // namespace qz
