// Building a body's Bullet rigid body: its solid colliders become one compound shape about the
// centre of mass, its settings become Bullet's, and its motion carries over the rebuild.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/log.h"

namespace qz {

using namespace physics_detail;

namespace {

// Sorts the colliders attached to the body into its solids, triggers and wheels.
void sortMembers(BodySlot& b, const std::vector<std::unique_ptr<ColliderSlot>>& colliders) {
  // Solids keep the order of the world's collider list; frames, volumes and child indices all
  // follow it.
  b.solids.clear();
  b.triggers.clear();
  b.wheels.clear();
  for (auto& s : colliders) {
    if (!s->live || s->body != &b) continue;
    s->bodyObject = &b.rb->gameObject();
    // Tested first, so a wheel is never taken for a trigger or a solid, whatever its isTrigger
    // says.
    if (s->wheel)
      b.wheels.push_back(static_cast<WheelCollider*>(s->collider));
    else if (s->external)
      continue;
    else if (s->collider->isTrigger)
      b.triggers.push_back(s.get());
    else
      b.solids.push_back(s.get());
  }
}

// Where each solid sits in its body's frame, and its volume.
struct SolidLayout {
  // Entry i belongs to solid i. Origins are shape centres measured from the body's origin, not yet
  // from the centre of mass.
  std::vector<btTransform> frames;
  std::vector<float> volumes;
  Vector3 weighted{};  // shape centres weighted by volume
  float totalVolume = 0.f;
};

// Builds (or keeps) each solid's shape and places it in the body's frame.
SolidLayout layoutSolids(const std::vector<ColliderSlot*>& solids, const Pose& bodyPose) {
  SolidLayout out;
  for (ColliderSlot* s : solids) {
    const Collider& c = *s->collider;
    const Pose cp = worldPose(c.transform());
    const ShapeKey key = shapeKeyOf(c, cp.scale);
    // An unchanged key keeps the shape, which saves rebuilding it. The key must therefore cover
    // everything the shape is built from.
    if (!s->shape || !(key == s->key)) {
      buildShape(*s, cp.scale);
      s->key = key;
    }
    s->pose = cp;
    s->relative = relativePose(bodyPose, cp);
    s->parent = c.transform().parent();
    s->layer = c.layer();
    // The centre offset is scaled, then turned into the body's frame. An unrotated collider 1
    // above the body, with scale 2 and centre (0, 0.5, 0), has its shape at y = 2.
    const Vector3 at = s->relative.position + s->relative.rotation * Vector3::scale(cp.scale, c.center);
    out.frames.push_back(toBtTransform(at, s->relative.rotation));
    const float vol = shapeVolume(c, cp.scale);
    out.volumes.push_back(vol);
    out.weighted += at * vol;
    out.totalVolume += vol;
  }
  return out;
}

// Diagonal of the inertia tensor about `com` of the solids, sharing `mass` by volume.
Vector3 compoundInertia(const std::vector<ColliderSlot*>& solids, const std::vector<btTransform>& frames,
                        const std::vector<float>& volumes, const Vector3& com, float mass) {
  float total = 0.f;
  for (float v : volumes) total += v;
  // Also keeps the division by `total` below from dividing by zero.
  if (solids.empty() || total <= 0.f) return Vector3::one() * (0.1f * mass);  // a 0.5 m ball
  Vector3 out{};
  for (size_t i = 0; i < solids.size(); ++i) {
    const float mi = mass * volumes[i] / total;
    btVector3 li(0, 0, 0);
    btCollisionShape* shape = solids[i]->shape.get();
    // Bullet computes no inertia for concave meshes, so those count as a solid box of their
    // bounds: 2 × 2 × 2 m at 12 kg gives 8 per axis. With an x extent of 1e6 or more, only the
    // offset term below remains.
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
      // Turns the shape's own inertia into the body's axes. Only the diagonal is kept; products of
      // inertia are dropped.
      for (int k = 0; k < 3; ++k) tj += r[j][k] * r[j][k] * li[k];
      // Distance from the axis counts, not from the centre: 2 kg lying 3 m along x adds nothing
      // about x and 18 about y and z.
      tj += mi * (d.sqrMagnitude() - d[j] * d[j]);  // parallel axes
      out[j] += tj;
    }
  }
  // Bullet reads a zero inertia as one that cannot turn about that axis, and a tiny one would spin
  // up at the slightest touch.
  const float floor = 1e-4f * mass;
  return {std::max(out.x, floor), std::max(out.y, floor), std::max(out.z, floor)};
}

// The body's shape: its solids about the centre of mass, or nothing for a body without any.
btCollisionShape& bodyShape(BodySlot& b, const std::vector<btTransform>& frames) {
  if (b.solids.empty()) {
    if (!b.emptyShape) b.emptyShape = std::make_unique<btEmptyShape>();
    b.compound.reset();
    return *b.emptyShape;
  }
  // Bullet's tree over the children is switched on only above 8 solids.
  b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
  for (size_t i = 0; i < b.solids.size(); ++i) {
    btTransform f = frames[i];
    // Bullet turns a body about its origin, so the children are shifted to put the centre of mass
    // there.
    f.setOrigin(f.getOrigin() - toBt(b.com));
    // The compound only points to the shapes; the slots own them and must keep them while it is in
    // use.
    b.compound->addChildShape(f, b.solids[i]->shape.get());
    b.solids[i]->childIndex = static_cast<int>(i);
  }
  return *b.compound;
}

void freezeAxes(btRigidBody& body, int fr) {
  // A factor of 0 cancels forces and impulses along or about that world axis, but not a velocity
  // set directly.
  body.setLinearFactor(btVector3(fr & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                                 fr & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                                 fr & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f));
  body.setAngularFactor(btVector3(fr & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                                  fr & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                                  fr & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f));
}

// Continuous detection sized to the body's smallest extent.
void sweepFastMotion(btRigidBody& body, const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  const float smallest = std::min({e.x(), e.y(), e.z()});
  // Bullet sweeps a sphere once the body moves further than the threshold in a step. A smallest
  // extent of 0.2 m gives a threshold of 0.1 and a radius of 0.08, so the sphere is thinner than
  // the body.
  body.setCcdMotionThreshold(0.5f * smallest);
  body.setCcdSweptSphereRadius(0.4f * smallest);
}

}  // namespace

// Replaces the Bullet body with a new one. The old body's motion and sleep state must be read
// before it is removed, and the centre of mass must be known before inertia, shape and start
// transform are made from it.
void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  b.dirty = false;
  // Motion carries over a rebuild; a body that was kinematic starts from rest.
  Vector3 v = rb.velocity_, w = rb.angularVelocity_;
  // Bullet's velocities are newer than the stored ones, which serve only while no body is in the
  // world.
  if (b.body && b.inWorld) {
    v = b.kinematicBuilt ? Vector3{} : toQz(b.body->getLinearVelocity());
    w = b.kinematicBuilt ? Vector3{} : toQz(b.body->getAngularVelocity());
  }
  const bool wasAsleep = b.body && b.inWorld && !b.kinematicBuilt && !b.body->isActive();
  removeBodyObject(b);

  // Written as a negated comparison so that NaN is caught too; isfinite catches infinity.
  if (!(rb.mass_ > 0.f) || !std::isfinite(rb.mass_)) {
    Log::error("physics: mass {} of '{}' is not a positive number; using 1", rb.mass_, rb.transform().path());
    rb.mass_ = 1.f;
  }
  sortMembers(b, colliders);
  const Pose bodyPose = worldPose(rb.transform());
  const SolidLayout layout = layoutSolids(b.solids, bodyPose);
  // A custom centre wins. Otherwise it is the average by volume: volumes 1 at x = 0 and 3 at x = 4
  // give x = 3. With no volume it is the body's origin.
  b.com = rb.customCenterOfMass_ ? rb.centerOfMass_
                                 : (layout.totalVolume > 0.f ? layout.weighted / layout.totalVolume : Vector3{});
  rb.inertia_ = compoundInertia(b.solids, layout.frames, layout.volumes, b.com, rb.mass_);
  addRigidBody(b, bodyShape(b, layout.frames), bodyPose);
  startMotion(b, v, w, wasAsleep);

  b.kinematicBuilt = rb.isKinematic_;
  b.inWorld = true;
  b.lastPosition = rb.transform().position();
  b.lastRotation = rb.transform().rotation();
  // The old Bullet object is gone, so each solid must point to the new one.
  for (ColliderSlot* s : b.solids) s->object = b.body.get();
  // Triggers are not part of the compound. Each has an object of its own, made here if missing,
  // that refers back to the body.
  for (ColliderSlot* s : b.triggers) {
    if (!s->own) rebuildOwn(*s);
    s->info.body = &b;
  }
  aabbsStale = true;
}


void PhysicsWorld::Impl::addRigidBody(BodySlot& b, btCollisionShape& shape, const Pose& bodyPose) {
  const Rigidbody& rb = *b.rb;
  const bool kinematic = rb.isKinematic_;
  // Zero mass and inertia keep forces and contacts from moving a kinematic body.
  btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0.f : rb.mass_, nullptr, &shape,
                                              kinematic ? btVector3(0, 0, 0) : toBt(rb.inertia_));
  ci.m_friction = kFriction;
  ci.m_linearDamping = 0.f;  // drag is applied before each step, the way games expect it
  ci.m_angularDamping = 0.f;
  // Placed at the centre of mass, matching the shift of the compound's children.
  ci.m_startWorldTransform = toBtTransform(bodyPose.position + bodyPose.rotation * b.com, bodyPose.rotation);
  // The threshold is energy per unit of mass, so v = sqrt(2e): 0.005 gives 0.1, used for both m/s
  // and rad/s.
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
  // Bullet keeps this raw pointer, so the slot must stay at its address while the body exists.
  body.setUserPointer(&b.info);

  const int group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  // A body without solids, or with detection off, gets an empty mask: it still moves but meets
  // nothing.
  const bool collides = rb.detectCollisions_ && !b.solids.empty();
  world.addRigidBody(&body, group, collides ? btBroadphaseProxy::AllFilter : 0);
  // Must follow addRigidBody, which can put the Bullet world's own gravity on the body.
  body.setGravity(rb.useGravity_ ? toBt(owner.gravity_) : btVector3(0, 0, 0));
  freezeAxes(body, rb.constraints_);
  if (rb.collisionMode_ != CollisionDetectionMode::Discrete && !b.solids.empty()) sweepFastMotion(body, shape);
}

void PhysicsWorld::Impl::startMotion(BodySlot& b, const Vector3& v, const Vector3& w, bool wasAsleep) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic_;
  if (!kinematic) {
    // Setting a velocity bypasses the freeze factors, so frozen axes are zeroed here.
    body.setLinearVelocity(toBt(v) * body.getLinearFactor());
    body.setAngularVelocity(toBt(w) * body.getAngularFactor());
    body.applyCentralForce(toBt(rb.pendingForce_));
    body.applyTorque(toBt(rb.pendingTorque_));
  }
  // Forces held back until now act once; on a kinematic body they are dropped.
  rb.pendingForce_ = {};
  rb.pendingTorque_ = {};
  const bool keepAwake = kinematic || !b.wheels.empty();
  // Forced, because Bullet's plain setter does not leave DISABLE_DEACTIVATION.
  body.forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Comes last, so that sleep overrides the velocities and activation set above, even on a body
  // with wheels.
  if (!kinematic && (rb.wantsSleep_ || wasAsleep)) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
    rb.wantsSleep_ = false;
  }
}

}  // namespace qz
