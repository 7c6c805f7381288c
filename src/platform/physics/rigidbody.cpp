/*
 * Holds a body's settings and motion in the component and mirrors them to a Bullet body once one
 * is built. State methods ask for the built body first and otherwise fall back on the stored
 * velocities, pending forces or the transform, so calls made before the first sync are kept.
 * Setters that affect how Bullet sees the body store the value and report it through bodyChanged.
 * Bullet places a body at its centre of mass while the transform uses the object's origin, so
 * poses are converted in both directions.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

namespace {

// Null unless the slot is live and its body is in the Bullet world. Callers take null as the sign
// to use the component's own fields.
btRigidBody* built(const physics_detail::BodySlot* slot) {
  return slot && slot->live && slot->body && slot->inWorld ? slot->body.get() : nullptr;
}

// Angular velocity change of a torque impulse for a body not in Bullet yet (object axes ~ world).
Vector3 divide(Vector3 t, Vector3 inertia) {
  // An axis without inertia gets no spin instead of a division by zero: (2, 0, 1) over (4, 1, 0)
  // gives (0.5, 0, 0).
  auto d = [](float v, float i) { return i > 0.f ? v / i : 0.f; };
  return {d(t.x, inertia.x), d(t.y, inertia.y), d(t.z, inertia.z)};
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (world_) world_->removeBody(*this, true);
}

void Rigidbody::onEnable() {
  world_ = PhysicsWorld::of(world());
  if (world_) world_->addBody(*this);
}

void Rigidbody::onDisable() {
  // Keeps world_ set, so a later onDestroy can still report the removal as a destruction.
  if (world_) world_->removeBody(*this, false);
}

void Rigidbody::onDestroy() {
  if (world_) world_->removeBody(*this, true);
  // Cleared so that the destructor does not remove the body a second time.
  world_ = nullptr;
}

// ---------------------------------------------------------------- configuration

void Rigidbody::setMass(float kg) {
  // NaN fails the first test and infinity the second. The old mass stays, which keeps the ratio
  // below finite.
  if (!(kg > 0.f) || !std::isfinite(kg)) {
    Log::error("physics: mass {} of '{}' is not a positive number; keeping {}", kg, transform().path(), mass_);
    return;
  }
  // Going from 2 to 6 gives a ratio of 3, so an inertia of (1, 2, 1) becomes (3, 6, 3).
  const float ratio = kg / mass_;
  mass_ = kg;
  inertia_ *= ratio;  // same shape, same density distribution
  if (btRigidBody* b = built(slot_); b && !isKinematic_) {
    b->setMassProps(kg, toBt(inertia_));
    // setMassProps changes only the local inertia; the world-space tensor has to be refreshed from
    // it.
    b->updateInertiaTensor();
  }
}

void Rigidbody::setDrag(float d) { drag_ = std::max(0.f, d); }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::max(0.f, d); }

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setIsKinematic(bool on) {
  if (on == isKinematic_) return;
  if (on) {
    // Read before the flag flips, while Bullet still holds the dynamic body's motion, so the
    // fields carry its last velocities.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  isKinematic_ = on;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
  collisionMode_ = m;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setConstraints(int flags) {
  // Bits outside FreezeAll are dropped.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
  // Only the rotation bits change; frozen position axes stay as they were.
  setConstraints(on ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                    : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::setDetectCollisions(bool on) {
  if (on == detectCollisions_) return;
  detectCollisions_ = on;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.f, w); }

void Rigidbody::setSleepThreshold(float e) {
  sleepThreshold_ = std::max(0.f, e);
  if (world_) world_->bodyChanged(*this);
}

Vector3 Rigidbody::centerOfMass() const {
  // Asks only for a body, not for one in the Bullet world, so the centre in use is reported even
  // while the body is out of it.
  if (slot_ && slot_->live && slot_->body) return slot_->com;
  return customCenterOfMass_ ? centerOfMass_ : Vector3{};
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
  customCenterOfMass_ = true;
  centerOfMass_ = local;
  if (world_) world_->bodyChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
  // The old value stays in centerOfMass_ but is ignored while the flag is off.
  customCenterOfMass_ = false;
  if (world_) world_->bodyChanged(*this);
}

// The local centre is rotated but not scaled: an unrotated body at (0, 2, 0) with centre (0, -0.5,
// 0) gives (0, 1.5, 0).
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

Vector3 Rigidbody::inertiaTensor() const { return inertia_; }

// ---------------------------------------------------------------- state

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = built(slot_)) return toQz(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
  // Stored in every case; an unbuilt or kinematic body gets no further than this field.
  velocity_ = v;
  if (btRigidBody* b = built(slot_); b && !isKinematic_) {
    b->setLinearVelocity(toBt(v));
    // Setting zero does not wake a sleeping body.
    if (v.sqrMagnitude() > 0.f) wakeUp();
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = built(slot_)) return toQz(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = built(slot_); b && !isKinematic_) {
    b->setAngularVelocity(toBt(w));
    if (w.sqrMagnitude() > 0.f) wakeUp();
  }
}

Vector3 Rigidbody::getPointVelocity(const Vector3& p) const {
  // Spin adds w x r. Velocity (3, 0, 0) with spin (0, 2, 0), at a point 1 along x from the centre
  // of mass, gives (3, 0, -2).
  return velocity() + Vector3::cross(angularVelocity(), p - worldCenterOfMass());
}

Vector3 Rigidbody::getRelativePointVelocity(const Vector3& local) const {
  return getPointVelocity(transform().transformPoint(local));
}

Vector3 Rigidbody::position() const {
  if (btRigidBody* b = built(slot_)) {
    const btTransform& t = b->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off again; placeBody
    // adds it.
    return toQz(t.getOrigin()) - toQz(t.getRotation()) * slot_->com;
  }
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = built(slot_)) return toQz(b->getWorldTransform().getRotation());
  return transform().rotation();
}

// Teleports the Bullet body to the pose the transform now has; false when it is not built.
bool Rigidbody::placeBody(const Vector3& p, const Quaternion& q) {
  btRigidBody* b = built(slot_);
  if (!b) return false;
  const btTransform t = physics_detail::toBtTransform(p + q * slot_->com, q);
  b->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the change since this transform, so leaving
  // the old one would turn the teleport into speed.
  b->setInterpolationWorldTransform(t);
  // Read back from the transform, so callers must set the transform before calling this.
  slot_->lastPosition = transform().position();
  slot_->lastRotation = transform().rotation();
  // Bullet is told not to refresh every box by itself, so a moved body has to be flagged.
  world_->impl_->aabbsStale = true;
  return true;
}

void Rigidbody::setPosition(const Vector3& p) {
  const Quaternion q = rotation();
  transform().setPosition(p);
  // A teleport overrides a queued move on the same axis group. Success of placeBody also proves
  // that slot_ is not null.
  if (placeBody(p, q)) slot_->hasMovePosition = false;
}

void Rigidbody::setRotation(const Quaternion& q0) {
  const Quaternion q = q0.normalized();
  // The object's origin is held in place, so an off-centre centre of mass swings round it.
  const Vector3 p = position();
  transform().setRotation(q);
  if (placeBody(p, q)) slot_->hasMoveRotation = false;
}

void Rigidbody::movePosition(const Vector3& p) {
  // Only the target is recorded, and a later call replaces an earlier one. Without a live slot the
  // transform moves at once.
  if (slot_ && slot_->live) {
    slot_->hasMovePosition = true;
    slot_->movePosition = p;
    return;
  }
  transform().setPosition(p);
}

void Rigidbody::moveRotation(const Quaternion& q) {
  if (slot_ && slot_->live) {
    slot_->hasMoveRotation = true;
    slot_->moveRotation = q.normalized();
    return;
  }
  transform().setRotation(q);
}

// ---------------------------------------------------------------- forces

void Rigidbody::addForce(const Vector3& f, ForceMode mode) {
  if (isKinematic_) return;
  if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) {
    Log::error("physics: force on '{}' is not finite; ignored", transform().path());
    return;
  }
  btRigidBody* b = built(slot_);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Scaling by mass cancels Bullet's division by it: an acceleration of 10 on a mass of 4
      // becomes a force of 40.
      const Vector3 force = mode == ForceMode::Force ? f : f * mass_;
      if (b)
        b->applyCentralForce(toBt(force));
      else
        pendingForce_ += force;
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // An impulse of 6 on a mass of 3 changes velocity by 2; VelocityChange skips the division.
      const Vector3 dv = mode == ForceMode::Impulse ? f / mass_ : f;
      // Setting a velocity bypasses Bullet's per-axis linear factor, so it is multiplied in here.
      if (b)
        b->setLinearVelocity(b->getLinearVelocity() + toBt(dv) * b->getLinearFactor());
      else
        velocity_ += dv;
      break;
    }
  }
  // Bullet does not wake a sleeping body when a force is applied, and would not move it.
  wakeUp();
}

void Rigidbody::addRelativeForce(const Vector3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const Vector3& t, ForceMode mode) {
  if (isKinematic_) return;
  if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
    Log::error("physics: torque on '{}' is not finite; ignored", transform().path());
    return;
  }
  btRigidBody* b = built(slot_);
  // Used only by Acceleration: with 0.02, a value of 5 adds 0.1 to the angular velocity.
  const float dt = World::current() ? World::current()->fixedDeltaTime() : 0.02f;
  switch (mode) {
    case ForceMode::Force:
      if (b)
        b->applyTorque(toBt(t));
      else
        pendingTorque_ += t;
      break;
    case ForceMode::Impulse:
      if (b)
        b->applyTorqueImpulse(toBt(t));
      else
        angularVelocity_ += divide(t, inertia_);
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // An acceleration acts over one step; its whole effect lands on the velocity at once.
      const Vector3 dw = mode == ForceMode::Acceleration ? t * dt : t;
      if (b)
        b->setAngularVelocity(b->getAngularVelocity() + toBt(dw) * b->getAngularFactor());
      else
        angularVelocity_ += dw;
      break;
    }
  }
  wakeUp();
}

void Rigidbody::addRelativeTorque(const Vector3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
  if (isKinematic_) return;
  addForce(f, mode);
  // The lever arm runs from the centre of mass. A push of (0, 0, 3) applied 2 along x gives a
  // torque of (0, -6, 0); as a VelocityChange on a mass of 4 it is passed on as an impulse of (0,
  // -24, 0).
  const Vector3 torque = Vector3::cross(p - worldCenterOfMass(), f);
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
    // Mass-independent modes: the point's share of rotation still follows the body's inertia.
    addTorque(torque * mass_, mode == ForceMode::VelocityChange ? ForceMode::Impulse : ForceMode::Force);
  } else {
    addTorque(torque, mode);
  }
}

void Rigidbody::addExplosionForce(float force, const Vector3& origin, float radius, float upwardsModifier,
                                  ForceMode mode) {
  const Vector3 com = worldCenterOfMass();
  // Lowering the source tilts the push upwards; the distance for range and fading is still
  // measured from the real origin.
  const Vector3 from = origin - Vector3::up() * upwardsModifier;
  const float dist = Vector3::distance(com, origin);
  if (radius > 0.f && dist > radius) return;
  // Strength falls linearly to zero at the radius: at distance 4 of 10, a force of 100 becomes 60.
  // A radius of zero or less means no limit and no fading.
  const float fade = radius > 0.f ? 1.f - dist / radius : 1.f;
  Vector3 dir = com - from;
  // With the source at the centre of mass there is no direction to normalise, so the push goes
  // straight up.
  dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
  addForce(dir * (force * fade), mode);
}

// ---------------------------------------------------------------- sleep

void Rigidbody::sleep() {
  // Remembered for a body that is not built; isSleeping reports this request until there is one.
  wantsSleep_ = true;
  if (btRigidBody* b = built(slot_); b && !isKinematic_) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forced because the ordinary setter leaves a body alone when its deactivation is disabled, as
    // wakeUp does for bodies with wheels.
    b->forceActivationState(ISLAND_SLEEPING);
    wantsSleep_ = false;
  }
}

void Rigidbody::wakeUp() {
  wantsSleep_ = false;
  if (btRigidBody* b = built(slot_)) {
    // Kinematic bodies and bodies with wheels must never fall asleep on their own.
    const bool keepAwake = isKinematic_ || !slot_->wheels.empty();
    b->forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Restarts the quiet time Bullet counts before it lets a body sleep.
    b->setDeactivationTime(0);
  }
}

bool Rigidbody::isSleeping() const {
  if (btRigidBody* b = built(slot_)) return !b->isActive();
  return wantsSleep_;
}

btRigidBody* Rigidbody::bulletBody() const {
  // Builds the body on demand, so a caller can get it before the first step. The result may still
  // be null.
  if (world_ && slot_ && slot_->live) world_->ensureBuilt(const_cast<Rigidbody&>(*this));
  return built(slot_);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  // Only settings are described; velocities, pending forces and queued moves are run-time state
  // and stay out.
  t.field("mass", &Rigidbody::mass_);
  t.field("drag", &Rigidbody::drag_);
  t.field("angularDrag", &Rigidbody::angularDrag_);
  t.field("useGravity", &Rigidbody::useGravity_);
  t.field("isKinematic", &Rigidbody::isKinematic_);
  t.field("interpolation", &Rigidbody::interpolation_);
  t.field("collisionDetectionMode", &Rigidbody::collisionMode_);
  t.field("constraints", &Rigidbody::constraints_);
  t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
  t.method("wakeUp", &Rigidbody::wakeUp);
  t.method("sleep", &Rigidbody::sleep);
}

QZ_DESCRIBE(Rigidbody) { Rigidbody::describe(t); }

}  // namespace qz
