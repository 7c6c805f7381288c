#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

namespace {

std::vector<PhysicsWorld*>& liveWorlds() {
  static std::vector<PhysicsWorld*> worlds;
  return worlds;
}

// Solid contacts count from this close, so that resting contacts do not flicker in and out.
constexpr float kContactOffset = 0.01f;
// Bullet multiplies the two sides' frictions: 0.775² ≈ 0.6, dry friction between ordinary surfaces.
constexpr float kFriction = 0.775f;

bool samePosition(const Vector3& a, const Vector3& b) {
  const float tol = 1e-5f * std::max(1.f, std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}));
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
bool sameRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::dot(a, b)) >= 1.f - 1e-7f; }

// Where a collider's shape sits: its object's pose moved by the (scaled) centre offset.
btTransform shapeTransform(const Pose& p, const Vector3& center) {
  return toBtTransform(p.position + p.rotation * Vector3::scale(p.scale, center), p.rotation);
}

bool validLayer(int l) { return l >= 0 && l < kLayerCount; }

template <typename F>
void forEachReceiver(GameObject* objects[2], F&& f) {
  for (int i = 0; i < 2; ++i) {
    GameObject* o = objects[i];
    if (!o || !o->activeInHierarchy()) continue;
    // Index loop: a callback may add components.
    for (size_t k = 0; k < o->components().size(); ++k) {
      Component* c = o->components()[k].get();
      if (c->isActiveAndEnabled()) f(*c);
    }
  }
}

}  // namespace

namespace physics_detail {

Pose worldPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  const Pose p = worldPose(*t.parent());
  return {p.position + p.rotation * Vector3::scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
          Vector3::scale(p.scale, t.localScale())};
}

Pose relativePose(const Pose& frame, const Pose& child) {
  const Quaternion inv = Quaternion::inverse(frame.rotation);
  return {inv * (child.position - frame.position), inv * child.rotation, child.scale};
}

btTransform toBtTransform(const Vector3& p, const Quaternion& q) { return btTransform(toBt(q), toBt(p)); }

ColliderSlot* resolveSlot(const btCollisionObject* object, int index) {
  if (!object) return nullptr;
  const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  const BodySlot* b = info->body;
  if (!b || b->solids.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(index)];
  return b->solids.front();
}

}  // namespace physics_detail

ContactPoint Collision::getContact(int i) const {
  if (i < 0 || i >= contactCount()) {
    Log::error("physics: contact {} asked of a collision with {} contacts", i, contactCount());
    return {};
  }
  return contacts[static_cast<size_t>(i)];
}

// ================================================================ Impl

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
  const auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
  if (!i0 || !i1) return true;  // objects of other packages: their groups decided
  return owner->impl_->pairWanted(*i0, *i1);
}

void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
  const auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
  if (i0 && i1 && (i0->trigger || i1->trigger) && static_cast<Dispatcher&>(d).impl->senseTrigger(o0, o1)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

namespace {

struct Leaf {
  const btConvexShape* shape;
  btTransform at;
  int child;
};

// The convex pieces of an object; false when it has a piece that is not convex (meshes).
bool leavesOf(const btCollisionObject* o, std::vector<Leaf>& out) {
  const btCollisionShape* s = o->getCollisionShape();
  const btTransform& t = o->getWorldTransform();
  if (s->isConvex()) {
    out.push_back({static_cast<const btConvexShape*>(s), t, -1});
    return true;
  }
  if (!s->isCompound()) return false;
  const auto* c = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < c->getNumChildShapes(); ++i) {
    const btCollisionShape* child = c->getChildShape(i);
    if (!child->isConvex()) return false;
    out.push_back({static_cast<const btConvexShape*>(child), t * c->getChildTransform(i), i});
  }
  return true;
}

}  // namespace

bool PhysicsWorld::Impl::senseTrigger(const btCollisionObject* o0, const btCollisionObject* o1) {
  static thread_local std::vector<Leaf> a, b;
  a.clear();
  b.clear();
  if (!leavesOf(o0, a) || !leavesOf(o1, b)) return false;  // Bullet's own contacts decide
  for (const Leaf& la : a) {
    btVector3 aMin, aMax;
    la.shape->getAabb(la.at, aMin, aMax);
    for (const Leaf& lb : b) {
      btVector3 bMin, bMax;
      lb.shape->getAabb(lb.at, bMin, bMax);
      if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax)) continue;
      // Distance between the shapes' cores, less their margins; no result means they overlap.
      btGjkEpaSolver2::sResults r;
      const bool apart = btGjkEpaSolver2::Distance(la.shape, la.at, lb.shape, lb.at,
                                                   lb.at.getOrigin() - la.at.getOrigin(), r);
      if (!apart || r.distance <= la.shape->getMargin() + lb.shape->getMargin())
        triggerHits.push_back({o0, la.child, o1, lb.child});
    }
  }
  return true;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  filter.owner = &o;
  dispatcher.impl = this;
  dispatcher.setNearCallback(&nearCallback);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  // Static geometry sleeps; its boxes are refreshed by hand when it moves.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) removeBodyObject(*b);
  for (auto& s : colliders) {
    removeOwn(*s);
    if (s->external) s->external->setUserPointer(nullptr);
  }
}

bool PhysicsWorld::Impl::pairWanted(const ObjectInfo& a, const ObjectInfo& b) const {
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (a.isStatic && b.isStatic) return false;
  if (!owner.layersCollide(a.layer, b.layer)) return false;
  if (!a.dynamic && !b.dynamic) return a.trigger || b.trigger;  // kinematic/static pairs only sense
  return true;
}

BodySlot* PhysicsWorld::Impl::findBody(const Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->slot_ && rb->slot_->live) return rb->slot_;
  return nullptr;
}

void PhysicsWorld::Impl::readd(btCollisionObject& o) {
  btBroadphaseProxy* p = o.getBroadphaseHandle();
  if (!p) return;
  const int group = p->m_collisionFilterGroup, mask = p->m_collisionFilterMask;
  if (auto* rb = btRigidBody::upcast(&o)) {
    const btVector3 g = rb->getGravity();
    world.removeRigidBody(rb);
    world.addRigidBody(rb, group, mask);
    rb->setGravity(g);
  } else {
    world.removeCollisionObject(&o);
    world.addCollisionObject(&o, group, mask);
  }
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

// ---------------------------------------------------------------- building

void PhysicsWorld::Impl::syncStructure() {
  // Rebuilding may find more to do (a collider moved under another body); a few passes settle it.
  for (int pass = 0; pass < 4 && structureDirty; ++pass) {
    structureDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderSlot& s = *colliders[i];
      if (!s.live || !s.dirty || s.external) continue;
      s.dirty = false;
      s.parent = s.collider->transform().parent();
      s.layer = s.collider->layer();
      BodySlot* nb = findBody(*s.collider);
      if (s.wheel) {
        if (nb != s.body) {
          if (s.body) s.body->dirty = true;
          if (nb) nb->dirty = true;
        }
        s.body = nb;
        continue;
      }
      if (nb != s.body) {
        if (s.body) s.body->dirty = true;
        removeOwn(s);
        // A mesh is built differently for static geometry and for a body.
        s.shape.reset();
        s.inner.reset();
        s.mesh.reset();
        s.body = nb;
        s.childIndex = -1;
        s.object = nullptr;
      }
      if (!nb || s.collider->isTrigger) {
        rebuildOwn(s);
      } else {
        removeOwn(s);
        nb->dirty = true;
      }
    }
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i]->live && bodies[i]->dirty) rebuildBody(*bodies[i]);
  }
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
  if (s.body)
    obj->forceActivationState(DISABLE_DEACTIVATION);
  else
    obj->forceActivationState(ISLAND_SLEEPING);
  s.object = obj.get();
  s.own = std::move(obj);
  s.inWorld = true;
}

namespace {

// Diagonal of the inertia tensor about `com` of the solids, sharing `mass` by volume.
Vector3 compoundInertia(const std::vector<ColliderSlot*>& solids, const std::vector<btTransform>& frames,
                        const std::vector<float>& volumes, const Vector3& com, float mass) {
  float total = 0.f;
  for (float v : volumes) total += v;
  if (solids.empty() || total <= 0.f) return Vector3::one() * (0.1f * mass);  // a 0.5 m ball
  Vector3 out{};
  for (size_t i = 0; i < solids.size(); ++i) {
    const float mi = mass * volumes[i] / total;
    btVector3 li(0, 0, 0);
    btCollisionShape* shape = solids[i]->shape.get();
    if (shape->isConvex()) {
      shape->calculateLocalInertia(mi, li);
    } else {
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 e = (hi - lo).absolute();
      if (e.x() < 1e6f) li = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                                       e.x() * e.x() + e.y() * e.y()) * (mi / 12.f);
    }
    const btMatrix3x3& r = frames[i].getBasis();
    const Vector3 d = toQz(frames[i].getOrigin()) - com;
    for (int j = 0; j < 3; ++j) {
      float tj = 0.f;
      for (int k = 0; k < 3; ++k) tj += r[j][k] * r[j][k] * li[k];
      tj += mi * (d.sqrMagnitude() - d[j] * d[j]);  // parallel axes
      out[j] += tj;
    }
  }
  const float floor = 1e-4f * mass;
  return {std::max(out.x, floor), std::max(out.y, floor), std::max(out.z, floor)};
}

}  // namespace

void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  b.dirty = false;
  // Motion carries over a rebuild; a body that was kinematic starts from rest.
  Vector3 v = rb.velocity_, w = rb.angularVelocity_;
  if (b.body && b.inWorld) {
    v = b.kinematicBuilt ? Vector3{} : toQz(b.body->getLinearVelocity());
    w = b.kinematicBuilt ? Vector3{} : toQz(b.body->getAngularVelocity());
  }
  const bool wasAsleep = b.body && b.inWorld && !b.kinematicBuilt && !b.body->isActive();
  removeBodyObject(b);

  if (!(rb.mass_ > 0.f) || !std::isfinite(rb.mass_)) {
    Log::error("physics: mass {} of '{}' is not a positive number; using 1", rb.mass_, rb.transform().path());
    rb.mass_ = 1.f;
  }

  b.solids.clear();
  b.triggers.clear();
  b.wheels.clear();
  for (auto& s : colliders) {
    if (!s->live || s->body != &b) continue;
    s->bodyObject = &rb.gameObject();
    if (s->wheel)
      b.wheels.push_back(static_cast<WheelCollider*>(s->collider));
    else if (s->external)
      continue;
    else if (s->collider->isTrigger)
      b.triggers.push_back(s.get());
    else
      b.solids.push_back(s.get());
  }

  const Pose bodyPose = worldPose(rb.transform());
  std::vector<btTransform> frames;
  std::vector<float> volumes;
  Vector3 weighted{};
  float totalVolume = 0.f;
  for (ColliderSlot* s : b.solids) {
    const Collider& c = *s->collider;
    const Pose cp = worldPose(c.transform());
    const ShapeKey key = shapeKeyOf(c, cp.scale);
    if (!s->shape || !(key == s->key)) {
      buildShape(*s, cp.scale);
      s->key = key;
    }
    s->pose = cp;
    s->relative = relativePose(bodyPose, cp);
    s->parent = c.transform().parent();
    s->layer = c.layer();
    const Vector3 at = s->relative.position + s->relative.rotation * Vector3::scale(cp.scale, c.center);
    frames.push_back(toBtTransform(at, s->relative.rotation));
    const float vol = shapeVolume(c, cp.scale);
    volumes.push_back(vol);
    weighted += at * vol;
    totalVolume += vol;
  }
  b.com = rb.customCenterOfMass_ ? rb.centerOfMass_ : (totalVolume > 0.f ? weighted / totalVolume : Vector3{});
  rb.inertia_ = compoundInertia(b.solids, frames, volumes, b.com, rb.mass_);

  btCollisionShape* shape = nullptr;
  if (b.solids.empty()) {
    if (!b.emptyShape) b.emptyShape = std::make_unique<btEmptyShape>();
    b.compound.reset();
    shape = b.emptyShape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
      btTransform f = frames[i];
      f.setOrigin(f.getOrigin() - toBt(b.com));
      b.compound->addChildShape(f, b.solids[i]->shape.get());
      b.solids[i]->childIndex = static_cast<int>(i);
    }
    shape = b.compound.get();
  }

  const bool kinematic = rb.isKinematic_;
  btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0.f : rb.mass_, nullptr, shape,
                                              kinematic ? btVector3(0, 0, 0) : toBt(rb.inertia_));
  ci.m_friction = kFriction;
  ci.m_linearDamping = 0.f;  // drag is applied before each step, the way games expect it
  ci.m_angularDamping = 0.f;
  ci.m_startWorldTransform = toBtTransform(bodyPose.position + bodyPose.rotation * b.com, bodyPose.rotation);
  const float sleepSpeed = std::sqrt(2.f * rb.sleepThreshold_);
  ci.m_linearSleepingThreshold = sleepSpeed;
  ci.m_angularSleepingThreshold = sleepSpeed;
  b.body = std::make_unique<btRigidBody>(ci);
  btRigidBody& body = *b.body;
  if (kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);

  b.layer = rb.gameObject().layer();
  b.info = ObjectInfo{};
  b.info.body = &b;
  b.info.dynamic = !kinematic;
  b.info.isStatic = false;
  b.info.layer = b.layer;
  body.setUserPointer(&b.info);

  const int group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  const bool collides = rb.detectCollisions_ && !b.solids.empty();
  world.addRigidBody(&body, group, collides ? btBroadphaseProxy::AllFilter : 0);
  body.setGravity(rb.useGravity_ ? toBt(owner.gravity_) : btVector3(0, 0, 0));

  const int fr = rb.constraints_;
  body.setLinearFactor(btVector3(fr & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                                 fr & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                                 fr & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f));
  body.setAngularFactor(btVector3(fr & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                                  fr & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                                  fr & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f));
  if (rb.collisionMode_ != CollisionDetectionMode::Discrete && !b.solids.empty()) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    const float smallest = std::min({e.x(), e.y(), e.z()});
    body.setCcdMotionThreshold(0.5f * smallest);
    body.setCcdSweptSphereRadius(0.4f * smallest);
  }

  if (!kinematic) {
    body.setLinearVelocity(toBt(v) * body.getLinearFactor());
    body.setAngularVelocity(toBt(w) * body.getAngularFactor());
    body.applyCentralForce(toBt(rb.pendingForce_));
    body.applyTorque(toBt(rb.pendingTorque_));
  }
  rb.pendingForce_ = {};
  rb.pendingTorque_ = {};
  const bool keepAwake = kinematic || !b.wheels.empty();
  body.forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  if (!kinematic && (rb.wantsSleep_ || wasAsleep)) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
    rb.wantsSleep_ = false;
  }
  b.kinematicBuilt = kinematic;
  b.inWorld = true;
  b.lastPosition = rb.transform().position();
  b.lastRotation = rb.transform().rotation();
  for (ColliderSlot* s : b.solids) s->object = &body;
  for (ColliderSlot* s : b.triggers) {
    if (!s->own) rebuildOwn(*s);
    s->info.body = &b;
  }
  aabbsStale = true;
}

// ---------------------------------------------------------------- poses

void PhysicsWorld::Impl::placeFollowers(BodySlot& b, const Pose& bodyPose) {
  for (ColliderSlot* s : b.triggers) {
    if (!s->live || !s->own) continue;
    Pose p{bodyPose.position + bodyPose.rotation * s->relative.position, bodyPose.rotation * s->relative.rotation,
           s->relative.scale};
    s->own->setWorldTransform(shapeTransform(p, s->collider->center));
  }
}

void PhysicsWorld::Impl::syncPoses() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.live || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const Pose p = worldPose(rb.transform());
    if (const int layer = rb.gameObject().layer(); layer != b.layer) {
      b.layer = b.info.layer = layer;
      readd(body);
    }
    const bool moved = !samePosition(p.position, b.lastPosition) || !sameRotation(p.rotation, b.lastRotation);
    // Moved by hand: a dynamic body is teleported there and keeps its velocity; a kinematic one
    // sweeps there during the step.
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
      world.updateSingleAabb(&body);
    }
    if (!b.kinematicBuilt && (b.hasMovePosition || b.hasMoveRotation)) {
      rb.transform().setPositionAndRotation(targetPos, targetRot);
      b.hasMovePosition = b.hasMoveRotation = false;
    }
    if (!b.kinematicBuilt) {
      b.lastPosition = rb.transform().position();
      b.lastRotation = rb.transform().rotation();
    }

    // Colliders of the body: shape changes rebuild it, moved children move in its compound.
    bool rebuild = false, childMoved = false;
    for (ColliderSlot* s : b.solids) {
      if (!s->live) continue;
      const Collider& c = *s->collider;
      if (c.transform().parent() != s->parent) {
        s->dirty = true;
        structureDirty = true;
        continue;
      }
      s->layer = c.layer();
      const Pose cp = &c.transform() == &rb.transform() ? p : worldPose(c.transform());
      if (!(shapeKeyOf(c, cp.scale) == s->key) || c.isTrigger) {
        rebuild = true;
        continue;
      }
      const Pose rel = relativePose(p, cp);
      if (!samePosition(rel.position, s->relative.position) || !sameRotation(rel.rotation, s->relative.rotation)) {
        s->relative = rel;
        const Vector3 at = rel.position + rel.rotation * Vector3::scale(cp.scale, c.center);
        b.compound->updateChildTransform(s->childIndex, toBtTransform(at - b.com, rel.rotation), false);
        childMoved = true;
      }
    }
    for (ColliderSlot* s : b.triggers) {
      if (!s->live) continue;
      const Collider& c = *s->collider;
      if (c.transform().parent() != s->parent) {
        s->dirty = true;
        structureDirty = true;
        continue;
      }
      const Pose cp = &c.transform() == &rb.transform() ? p : worldPose(c.transform());
      if (!(shapeKeyOf(c, cp.scale) == s->key)) {
        s->dirty = true;
        structureDirty = true;
        if (!c.isTrigger) rebuild = true;
        continue;
      }
      s->relative = relativePose(p, cp);
      if (const int layer = c.layer(); layer != s->layer) {
        s->layer = s->info.layer = layer;
        readd(*s->own);
      }
    }
    if (childMoved) b.compound->recalculateLocalAabb();
    if (rebuild) {
      b.dirty = true;
      structureDirty = true;
    }
    const btTransform& bt = body.getWorldTransform();
    const Quaternion bq = toQz(bt.getRotation());
    placeFollowers(b, Pose{toQz(bt.getOrigin()) - bq * b.com, bq, p.scale});
  }

  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderSlot& s = *colliders[i];
    if (!s.live || s.external) continue;
    const Collider& c = *s.collider;
    if (c.transform().parent() != s.parent) {
      s.dirty = true;
      structureDirty = true;
      continue;
    }
    if (s.wheel || s.body || !s.own) continue;
    const Pose cp = worldPose(c.transform());
    if (!(shapeKeyOf(c, cp.scale) == s.key)) {
      rebuildOwn(s);
      continue;
    }
    if (const int layer = c.layer(); layer != s.layer) {
      s.layer = s.info.layer = layer;
      readd(*s.own);
    }
    if (!samePosition(cp.position, s.pose.position) || !sameRotation(cp.rotation, s.pose.rotation)) {
      s.pose = cp;
      s.own->setWorldTransform(shapeTransform(cp, c.center));
      world.updateSingleAabb(s.own.get());
    }
  }
  if (structureDirty) {
    syncStructure();
    if (structureDirty) Log::warning("physics: collider attachments did not settle this step");
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Impl::preStep(float dt) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.live || !b.inWorld) continue;
    if (!b.wheels.empty()) stepWheels(b, dt);
    if (b.kinematicBuilt) continue;
    btRigidBody& body = *b.body;
    if (!body.isActive()) {
      b.preStepVelocity = {};
      continue;
    }
    const Rigidbody& rb = *b.rb;
    btVector3 v = body.getLinearVelocity() * std::max(0.f, 1.f - rb.drag_ * dt);
    btVector3 w = body.getAngularVelocity() * std::max(0.f, 1.f - rb.angularDrag_ * dt);
    const float wl = w.length();
    if (wl > rb.maxAngularVelocity_ && wl > 0.f) w *= rb.maxAngularVelocity_ / wl;
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    b.preStepVelocity = toQz(v);
  }
}

void PhysicsWorld::Impl::writeBack() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.live || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematicBuilt) {
      if (b.hasMovePosition || b.hasMoveRotation) {
        const btTransform& t = body.getWorldTransform();
        const Quaternion q = toQz(t.getRotation());
        rb.transform().setPositionAndRotation(toQz(t.getOrigin()) - q * b.com, q);
        b.hasMovePosition = b.hasMoveRotation = false;
      }
    } else if (body.isActive()) {
      const btTransform& t = body.getWorldTransform();
      const Quaternion q = toQz(t.getRotation()).normalized();
      rb.transform().setPositionAndRotation(toQz(t.getOrigin()) - q * b.com, q);
    }
    b.lastPosition = rb.transform().position();
    b.lastRotation = rb.transform().rotation();
    const btTransform& t = body.getWorldTransform();
    const Quaternion q = toQz(t.getRotation());
    placeFollowers(b, Pose{toQz(t.getOrigin()) - q * b.com, q, {}});
  }
  aabbsStale = true;
}

void PhysicsWorld::Impl::gatherPairs() {
  scratchPairs.clear();
  scratchContacts.clear();
  struct Point {
    ColliderSlot* a;
    ColliderSlot* b;
    bool trigger;
    RawContact c;
  };
  static thread_local std::vector<Point> points;
  points.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const auto* i0 = static_cast<const ObjectInfo*>(m->getBody0()->getUserPointer());
    const auto* i1 = static_cast<const ObjectInfo*>(m->getBody1()->getUserPointer());
    if (!i0 || !i1) continue;
    const bool trigger = i0->trigger || i1->trigger;
    if (!trigger && (!i0->responds || !i1->responds)) continue;
    const float limit = trigger ? 0.f : kContactOffset;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > limit) continue;
      ColliderSlot* s0 = resolveSlot(m->getBody0(), pt.m_index0);
      ColliderSlot* s1 = resolveSlot(m->getBody1(), pt.m_index1);
      if (!s0 || !s1 || s0 == s1 || !s0->live || !s1->live) continue;
      const bool swap = s1->id < s0->id;
      Point p{swap ? s1 : s0, swap ? s0 : s1, trigger, {}};
      // Bullet's normal on B points from B towards A.
      const Vector3 nB = toQz(pt.m_normalWorldOnB);
      p.c.pointOnA = toQz(swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
      p.c.pointOnB = toQz(swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB);
      p.c.normal = swap ? -nB : nB;
      p.c.separation = pt.getDistance();
      p.c.impulse = pt.getAppliedImpulse();
      points.push_back(p);
    }
  }
  for (const TriggerHit& h : triggerHits) {
    ColliderSlot* s0 = resolveSlot(h.o0, h.child0);
    ColliderSlot* s1 = resolveSlot(h.o1, h.child1);
    if (!s0 || !s1 || s0 == s1 || !s0->live || !s1->live) continue;
    const bool swap = s1->id < s0->id;
    points.push_back(Point{swap ? s1 : s0, swap ? s0 : s1, true, {}});
  }
  triggerHits.clear();
  std::stable_sort(points.begin(), points.end(), [](const Point& x, const Point& y) {
    return x.a->id != y.a->id ? x.a->id < y.a->id : x.b->id < y.b->id;
  });
  for (const Point& p : points) {
    if (scratchPairs.empty() || scratchPairs.back().a != p.a || scratchPairs.back().b != p.b) {
      scratchPairs.push_back(Pair{p.a, p.b, p.trigger, static_cast<int>(scratchContacts.size()), 0});
    }
    Pair& pair = scratchPairs.back();
    pair.trigger = pair.trigger || p.trigger;
    if (pair.trigger) continue;  // overlaps carry no contact points
    scratchContacts.push_back(p.c);
    ++pair.count;
  }
}

namespace {
enum EventKind { kEnter, kStay, kExit };
// The component callbacks of each kind, indexed by EventKind.
constexpr void (Component::*kTriggerCallbacks[])(Collider&) = {&Component::onTriggerEnter, &Component::onTriggerStay,
                                                               &Component::onTriggerExit};
constexpr void (Component::*kCollisionCallbacks[])(const Collision&) = {
    &Component::onCollisionEnter, &Component::onCollisionStay, &Component::onCollisionExit};
}

void PhysicsWorld::Impl::deliver(int kind, const Pair& p, const RawContact* raw) {
  for (int side = 0; side < 2; ++side) {
    ColliderSlot* self = side == 0 ? p.a : p.b;
    ColliderSlot* other = side == 0 ? p.b : p.a;
    if (!self->collider || !other->collider) return;
    Collider& otherCollider = *other->collider;
    GameObject* objects[2] = {&self->collider->gameObject(), self->bodyObject.get()};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    if (p.trigger) {
      forEachReceiver(objects, [&](Component& c) {
        ++owner.stats_.callbacks;
        (c.*kTriggerCallbacks[kind])(otherCollider);
      });
      continue;
    }
    Collision& col = collision;
    col.collider = &otherCollider;
    col.gameObject = &otherCollider.gameObject();
    col.rigidbody = other->body && other->body->live ? other->body->rb : nullptr;
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &otherCollider.transform();
    const Vector3 vSelf = self->body && self->body->live ? self->body->preStepVelocity : Vector3{};
    const Vector3 vOther = other->body && other->body->live ? other->body->preStepVelocity : Vector3{};
    col.relativeVelocity = vOther - vSelf;
    col.impulse = {};
    col.contacts.clear();
    if (raw) {
      for (int i = 0; i < p.count; ++i) {
        const RawContact& rc = raw[p.first + i];
        ContactPoint cp;
        cp.point = side == 0 ? rc.pointOnB : rc.pointOnA;
        cp.normal = side == 0 ? rc.normal : -rc.normal;
        cp.separation = rc.separation;
        cp.impulse = rc.impulse;
        cp.thisCollider = self->collider;
        cp.otherCollider = &otherCollider;
        col.impulse += cp.normal * rc.impulse;
        col.contacts.push_back(cp);
      }
    }
    forEachReceiver(objects, [&](Component& c) {
      ++owner.stats_.callbacks;
      (c.*kCollisionCallbacks[kind])(col);
    });
  }
}

void PhysicsWorld::Impl::dispatch() {
  // Classify against the pairs of the last step (both lists sorted by ids).
  struct PairEvent {
    int kind;
    Pair pair;
  };
  std::vector<PairEvent> exits, enters, stays;
  size_t i = 0, j = 0;
  auto less = [](const Pair& x, const Pair& y) {
    return x.a->id != y.a->id ? x.a->id < y.a->id : x.b->id < y.b->id;
  };
  while (i < pairs.size() || j < scratchPairs.size()) {
    if (j == scratchPairs.size() || (i < pairs.size() && less(pairs[i], scratchPairs[j]))) {
      exits.push_back({kExit, pairs[i++]});
    } else if (i == pairs.size() || less(scratchPairs[j], pairs[i])) {
      enters.push_back({kEnter, scratchPairs[j++]});
    } else {
      Pair cur = scratchPairs[j++];
      cur.trigger = cur.trigger || pairs[i].trigger;  // a pair keeps its kind until it ends
      scratchPairs[j - 1].trigger = cur.trigger;
      stays.push_back({kStay, cur});
      ++i;
    }
  }
  pairs.swap(scratchPairs);
  contacts.swap(scratchContacts);
  for (const Pair& p : pairs) {
    if (p.trigger)
      ++owner.stats_.triggerPairs;
    else
      ++owner.stats_.collisionPairs;
  }

  dispatching = true;
  for (const PairEvent& e : exits) deliver(kExit, e.pair, nullptr);
  for (const PairEvent& e : enters) deliver(kEnter, e.pair, contacts.data());
  for (const PairEvent& e : stays) deliver(kStay, e.pair, contacts.data());
  dispatching = false;
  freeDead();
}

void PhysicsWorld::Impl::endPairsOf(ColliderSlot& s) {
  std::vector<Pair> ending;
  std::erase_if(pairs, [&](const Pair& p) {
    if (p.a != &s && p.b != &s) return false;
    ending.push_back(p);
    return true;
  });
  for (const Pair& p : ending) deliver(kExit, p, nullptr);
}

void PhysicsWorld::Impl::freeDead() {
  bool anyDead = false;
  for (const auto& s : colliders) {
    s->referenced = false;
    anyDead = anyDead || !s->live;
  }
  for (const auto& b : bodies) anyDead = anyDead || !b->live;
  if (!anyDead) return;
  for (const Pair& p : pairs) p.a->referenced = p.b->referenced = true;
  std::erase_if(colliders, [](const std::unique_ptr<ColliderSlot>& s) {
    if (s->live || s->referenced) return false;
    // A collider that left keeps its world only while its pairs may still need ending.
    if (s->collider && !s->collider->slot_) s->collider->world_ = nullptr;
    return true;
  });
  std::erase_if(bodies, [](const std::unique_ptr<BodySlot>& b) { return !b->live; });
}

// ================================================================ PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
  for (uint32_t& row : layerMatrix_) row = 0xffffffffu;
  impl_->world.setGravity(toBt(gravity_));
  liveWorlds().push_back(this);
  world.addSystem(this);
  // Components already active join now.
  for (const auto& o : world.objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
        rb->world_ = this;
        addBody(*rb);
      } else if (auto* col = dynamic_cast<Collider*>(c.get())) {
        col->world_ = this;
        addCollider(*col);
      }
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  world_.removeSystem(this);
  std::erase(liveWorlds(), this);
  for (auto& s : impl_->colliders) {
    if (!s->collider) continue;
    s->collider->world_ = nullptr;
    s->collider->slot_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    if (!b->live || !b->rb) continue;
    Rigidbody& rb = *b->rb;
    if (b->body && b->inWorld && !b->kinematicBuilt) {
      rb.velocity_ = toQz(b->body->getLinearVelocity());
      rb.angularVelocity_ = toQz(b->body->getAngularVelocity());
    }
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

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) {
    Log::error("physics: layer collision between {} and {} asked; layers are 0 to 31", a, b);
    return;
  }
  const uint32_t before = layerMatrix_[a];
  if (collide) {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
  if (before == layerMatrix_[a]) return;
  // Pairs were filtered when they began: put the objects on those layers back so they are again.
  Impl& m = *impl_;
  for (auto& bs : m.bodies)
    if (bs->live && bs->inWorld && (bs->layer == a || bs->layer == b)) m.readd(*bs->body);
  for (auto& s : m.colliders)
    if (s->live && s->own && s->inWorld && (s->layer == a || s->layer == b)) m.readd(*s->own);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return true;
  return (layerMatrix_[a] >> b) & 1u;
}

int PhysicsWorld::collisionMaskOf(int layer) const {
  return validLayer(layer) ? static_cast<int>(layerMatrix_[layer]) : ~0;
}

void PhysicsWorld::fixedStep(World&, float dt) { simulate(dt); }

void PhysicsWorld::simulate(float dt) {
  if (!(dt > 0.f)) return;
  Impl& m = *impl_;
  stats_ = {};
  m.syncStructure();
  m.syncPoses();
  m.preStep(dt);
  beforeBulletStep.raise(dt);
  m.triggerHits.clear();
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
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->world_ == this) removeCollider(*col, true);
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->world_ == this) removeBody(*rb, true);
  }
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsWorld::addCollider(Collider& c) {
  if (c.slot_ && c.slot_->live) return;
  Impl& m = *impl_;
  auto s = std::make_unique<ColliderSlot>();
  s->collider = &c;
  s->id = m.nextId++;
  s->wheel = c.isWheel();
  s->dirty = true;
  c.slot_ = s.get();
  c.world_ = this;
  m.colliders.push_back(std::move(s));
  m.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c, bool destroyed) {
  Impl& m = *impl_;
  if (ColliderSlot* s = c.slot_; s && s->live) {
    s->live = false;
    c.slot_ = nullptr;
    m.detachFromBody(*s);
    m.removeOwn(*s);
    if (s->external) {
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
    if (s.collider != &c) continue;
    m.endPairsOf(s);
    s.collider = nullptr;
  }
  c.world_ = nullptr;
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
    if (b->body && b->inWorld && !b->kinematicBuilt) {
      rb.velocity_ = toQz(b->body->getLinearVelocity());
      rb.angularVelocity_ = toQz(b->body->getAngularVelocity());
    }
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

// ---------------------------------------------------------------- contents

std::vector<Collider*> PhysicsWorld::colliders() const {
  std::vector<Collider*> out;
  for (const auto& s : impl_->colliders)
    if (s->live) out.push_back(s->collider);
  return out;
}

std::vector<Rigidbody*> PhysicsWorld::rigidbodies() const {
  std::vector<Rigidbody*> out;
  for (const auto& b : impl_->bodies)
    if (b->live) out.push_back(b->rb);
  return out;
}

std::vector<WheelCollider*> PhysicsWorld::wheels() const {
  std::vector<WheelCollider*> out;
  for (const auto& s : impl_->colliders)
    if (s->live && s->wheel) out.push_back(static_cast<WheelCollider*>(s->collider));
  return out;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
  ColliderSlot* s = resolveSlot(object, childIndex);
  return s && s->live ? s->collider : nullptr;
}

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
  s->info.responds = false;
  s->layer = s->info.layer = c.layer();
  object->setUserPointer(&s->info);
  // Its pairs were judged without knowing it: judge them again.
  if (object->getBroadphaseHandle() && !btRigidBody::upcast(object)) m.readd(*object);
}

}  // namespace qz
