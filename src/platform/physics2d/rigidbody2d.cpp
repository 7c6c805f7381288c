/*
 * Keeps a 2D body's settings and state in fields and mirrors them to a Box2D body while one
 * exists. The physics world builds that body from the fields when the component joins and clears
 * `body_` when it leaves, so the methods here work with or without it. Setters store first and
 * then push; velocity and pose are read from Box2D when there is a body. Teleports go through the
 * transform, while kinematic moves wait for the next step.
 */
#include "platform/physics2d/rigidbody2d.h"

#include <box2d/box2d.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
  t.field("bodyType", &Rigidbody2D::bodyType_);
  t.field("mass", &Rigidbody2D::mass_);
  t.field("drag", &Rigidbody2D::drag_);
  t.field("angularDrag", &Rigidbody2D::angularDrag_);
  t.field("gravityScale", &Rigidbody2D::gravityScale_);
  t.field("constraints", &Rigidbody2D::constraints_);
  t.field("simulated", &Rigidbody2D::simulated_);
  t.field("useFullKinematicContacts", &Rigidbody2D::useFullKinematicContacts_);
  t.field("velocity", &Rigidbody2D::velocity_);
  t.field("angularVelocity", &Rigidbody2D::angularVelocity_);
  t.method("wakeUp", &Rigidbody2D::wakeUp);
  t.method("sleep", &Rigidbody2D::sleep);
}

QZ_DESCRIBE(Rigidbody2D) { Rigidbody2D::describe(t); }

namespace {
b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
Vector2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::onEnable() {
  // Without a 2D world nothing happens here; one made later collects the active bodies in its
  // constructor.
  if (Physics2DWorld* w = Physics2DWorld::of(world())) w->addBody(*this);
}

void Rigidbody2D::onDisable() {
  // removeBody saves the velocity and clears `world_`, so an onDestroy that follows finds nothing
  // left to remove.
  if (world_) world_->removeBody(*this, false);
}

void Rigidbody2D::onDestroy() {
  if (world_) world_->removeBody(*this, true);
}

// ---------------------------------------------------------------- settings

void Rigidbody2D::pushSettings() {
  // Nothing is lost without a body: createBody reads these same fields.
  if (!body_) return;
  const b2BodyType type = bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                          : bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                    : b2_staticBody;
  if (body_->GetType() != type) body_->SetType(type);
  body_->SetLinearDamping(drag_);
  body_->SetAngularDamping(angularDrag_);
  body_->SetGravityScale(gravityScale_);
  if (body_->IsFixedRotation() != freezeRotation()) body_->SetFixedRotation(freezeRotation());
  if (body_->IsEnabled() != simulated_) body_->SetEnabled(simulated_);
  // Stays last: a change of type or fixed rotation makes Box2D recompute the mass from the
  // fixtures' densities, and bodyChanged puts `mass_` back.
  if (world_) world_->bodyChanged(*this);  // mass follows the type and rotation settings
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  pushSettings();
}

void Rigidbody2D::setMass(float kg) {
  // Written as a negation so that NaN is refused too. spreadMass relies on a positive mass for a
  // usable inertia.
  if (!(kg > 0.f)) {
    Log::error("Rigidbody2D on '{}': mass {} is not above 0; {} stays", gameObject().name(), kg, mass_);
    return;
  }
  mass_ = kg;
  pushSettings();
}

void Rigidbody2D::setDrag(float d) {
  // A negative drag would speed the body up: -1 at a 0.02 s step divides the velocity by 0.98.
  drag_ = d < 0.f ? 0.f : d;
  pushSettings();
}

void Rigidbody2D::setAngularDrag(float d) {
  angularDrag_ = d < 0.f ? 0.f : d;
  pushSettings();
}

void Rigidbody2D::setGravityScale(float s) {
  gravityScale_ = s;
  pushSettings();
}

void Rigidbody2D::setConstraints(int flags) {
  // Unknown bits are dropped: 13 & 7 leaves 5, X and rotation. Box2D itself holds the rotation;
  // the position flags are applied around each step by holdForStep and release.
  constraints_ = flags & RigidbodyConstraints2D::FreezeAll;
  pushSettings();
}

void Rigidbody2D::setFreezeRotation(bool on) {
  setConstraints(on ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                    : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::setSimulated(bool on) {
  simulated_ = on;
  pushSettings();
}

// ---------------------------------------------------------------- state

Vector2 Rigidbody2D::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::setVelocity(Vector2 v) {
  // Kept even when there is a body, but the getter then reads Box2D; removeBody refreshes the
  // field when the body goes.
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(toB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  return body_ ? fromB2(body_->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
  // Box2D's angle adds up over full turns, so 2.5 turns from 0 read as 900, which a transform's
  // rotation cannot hold.
  return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().eulerAngles().z;
}

void Rigidbody2D::setPosition(Vector2 p) {
  const Vector3 old = transform().position();
  transform().setPosition({p.x, p.y, old.z});
  // The sync sees that the transform differs from the last known pose, then teleports and wakes
  // the body. It brings in every other pending change in the world as well.
  if (world_) world_->syncTransforms();
}

void Rigidbody2D::setRotation(float degrees) {
  const Vector3 e = transform().eulerAngles();
  transform().setRotation(Quaternion::euler(e.x, e.y, degrees));
  if (world_) world_->syncTransforms();
}

void Rigidbody2D::movePosition(Vector2 p) {
  if (bodyType_ != RigidbodyType2D::Kinematic) {
    setPosition(p);
    return;
  }
  // holdForStep turns the target into a velocity for one step, and release restores the earlier
  // one. From x = 0 to 1 with a 0.02 s step that is 50 m/s. A second call before the step replaces
  // the first.
  hasMoveTarget_ = true;
  movePosition_ = p;
}

void Rigidbody2D::moveRotation(float degrees) {
  if (bodyType_ != RigidbodyType2D::Kinematic) {
    setRotation(degrees);
    return;
  }
  // Flagged apart from the position, so either can be given alone while the other velocity runs
  // on.
  hasMoveRotation_ = true;
  moveRotation_ = degrees;
}

float Rigidbody2D::inertia() const {
  if (!body_) return 0.f;
  // Box2D reports it about the body origin; the centre of mass is what callers mean.
  const b2Vec2 c = body_->GetLocalCenter();
  // Parallel axis theorem: with mass 2, centre (0.5, 0) and 1.5 about the origin, this gives 1.5 -
  // 2 × 0.25 = 1.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

// ---------------------------------------------------------------- forces

bool Rigidbody2D::readyForForces() {
  if (bodyType_ != RigidbodyType2D::Dynamic) return false;
  // Spreads a changed mass first, so an impulse applied right after setMass acts on the new mass.
  if (world_) world_->ensureBuilt(*this);
  if (!body_) Log::warning("Rigidbody2D on '{}' is in no 2D world; the force is dropped", gameObject().name());
  return body_ != nullptr;
}

void Rigidbody2D::addForce(Vector2 force, ForceMode2D mode) {
  if (!readyForForces()) return;
  // An impulse changes the velocity at once, a force acts over the next step: on 2 kg, 4 N·s adds
  // 2 m/s, while 4 N over 0.02 s adds 0.04 m/s. The `true` wakes a sleeping body, which would
  // otherwise ignore the call.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(toB2(force), true);
  else
    body_->ApplyForceToCenter(toB2(force), true);
}

void Rigidbody2D::addForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (!readyForForces()) return;
  // Off the centre of mass this also turns the body: an upward force of 3 N applied 2 m to its
  // right gives a torque of 6 N·m.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulse(toB2(force), toB2(worldPoint), true);
  else
    body_->ApplyForce(toB2(force), toB2(worldPoint), true);
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
  if (!readyForForces()) return;
  // Box2D works in radians: an impulse of 1 on an inertia of 0.5 adds 2 rad/s, which
  // angularVelocity() reports as about 114.6 degrees per second.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

// ---------------------------------------------------------------- sleep

bool Rigidbody2D::isAwake() const { return body_ ? body_->IsAwake() : true; }

void Rigidbody2D::wakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::sleep() {
  // Putting a body to sleep also zeroes its velocities and pending forces in Box2D, so wakeUp does
  // not resume the motion.
  if (body_) body_->SetAwake(false);
}

}  // namespace qz
