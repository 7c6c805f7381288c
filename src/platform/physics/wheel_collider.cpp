#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/reflect.h"

namespace qz {

using namespace physics_detail;

namespace {

constexpr int kSolverIterations = 8;
constexpr float kConverged = 1e-3f;  // N·s: well under a millimetre per second on a car
// Below this speed slips are measured against it, so that a car at rest does not read as skidding.
constexpr float kSlipReferenceSpeed = 1.f;
constexpr float kMaxWheelSpin = 2000.f;  // rad/s
// How nearly parallel (cosine) two wheels' sideways directions and the line between them must be
// for the two to count as one axle.
constexpr float kAxleParallel = 0.97f;

float wheelInertia(const WheelCollider& w) {
  const float r = std::max(w.radius, 0.01f);
  return std::max(0.5f * std::max(w.mass, 0.1f) * r * r, 1e-3f);
}

// Velocity change at `rel` along `dir` per unit impulse there.
float inverseEffectiveMass(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
  if (b.getInvMass() == 0.f) return 0.f;
  const btVector3 rc = rel.cross(dir);
  return b.getInvMass() + rc.dot(b.getInvInertiaTensorWorld() * rc);
}

btVector3 pointVelocity(const btRigidBody* b, const btVector3& worldPoint) {
  if (!b) return {0, 0, 0};
  return b->getVelocityInLocalPoint(worldPoint - b->getCenterOfMassPosition());
}

struct WheelContact {
  WheelCollider* wheel = nullptr;
  bool grounded = false;
  btVector3 point{0, 0, 0}, normal{0, 1, 0}, up{0, 1, 0}, fwd{0, 0, 1}, side{1, 0, 0}, rel{0, 0, 0};
  btRigidBody* ground = nullptr;  // a body under the wheel, pushed back by it
  bool groundDynamic = false;
  float normalForce = 0.f;
  float radius = 0.5f, inertia = 1.f;
  float limitLong = 0.f, limitLat = 0.f;    // friction force limits this step (N)
  float peakLong = 0.f, peakLat = 0.f;      // at the curves' extremum (N)
  float brakeLimit = 0.f;                   // angular impulse the brake can take (N·m·s)
  float kLong = 0.f, kLat = 0.f;            // inverse effective masses at the contact
  float accLong = 0.f, accLat = 0.f, accBrake = 0.f;
  float shareLimit = 0.f;  // sideways impulse limit while the axle shares (its forward use holds)
  int axle = -1;  // contacts that grip along one line share their sideways force (index of the first)
};

// Two contacts hold the body sideways along the same line (the two wheels of an axle): their
// grips are one constraint between them, and sequential impulses would let whichever comes first
// take all of it. Such contacts share the sideways impulse by their loads, as tyres do.
bool sameLine(const WheelContact& a, const WheelContact& b) {
  if (std::fabs(a.side.dot(b.side)) < kAxleParallel) return false;
  const btVector3 across = b.point - a.point;
  const float length = across.length();
  return length > 1e-3f && std::fabs(across.dot(a.side)) / length > kAxleParallel;
}

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
  const float s = std::fabs(slip);
  float v;
  if (extremumSlip <= 0.f || s >= std::max(asymptoteSlip, extremumSlip)) {
    v = s >= asymptoteSlip ? asymptoteValue : extremumValue;
  } else if (s <= extremumSlip) {
    v = extremumValue * s / extremumSlip;
  } else {
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.f - 2.f * t);
  }
  return std::max(0.f, v * stiffness);
}

// ---------------------------------------------------------------- the step

// A wheel's pose from its body's: its place in the body's frame is kept while nothing between the
// two is written.
Pose PhysicsWorld::Impl::wheelPose(WheelCollider& w, const Transform& bodyTransform, const Pose& bodyPose) {
  const Transform& t = w.transform();
  if (&t == &bodyTransform) return bodyPose;
  ColliderSlot* s = w.slot_;
  if (!s) return worldPose(t);
  if (s->inBodyOf != &bodyTransform || t.writtenSince(s->inBodyStamp, &bodyTransform)) {
    s->inBodyOf = t.isChildOf(bodyTransform) ? &bodyTransform : nullptr;
    if (s->inBodyOf) s->inBody = poseWithin(t, &bodyTransform);
  }
  s->inBodyStamp = Transform::stampClock();
  return s->inBodyOf ? combine(bodyPose, s->inBody) : worldPose(t);
}

void PhysicsWorld::Impl::stepWheels(BodySlot& b, float dt) {
  btRigidBody& body = *b.body;
  Rigidbody& rb = *b.rb;
  const bool simulated = !b.kinematicBuilt;
  if (simulated && !body.isActive()) {
    bool driven = false;
    for (WheelCollider* w : b.wheels) driven = driven || w->motorTorque != 0.f;
    if (driven) rb.wakeUp();
  }
  const bool forces = simulated && body.isActive();
  const btVector3 gdt = rb.useGravity_ ? toBt(owner.gravity_) * dt : btVector3(0, 0, 0);
  const btVector3 com = body.getCenterOfMassPosition();
  const Transform& bodyTransform = rb.transform();
  const Pose& bodyPose = b.seen.of(bodyTransform);

  static thread_local std::vector<WheelContact> contacts;
  contacts.clear();
  for (WheelCollider* w : b.wheels) {
    if (!w->isActiveAndEnabled()) continue;
    WheelContact& c = contacts.emplace_back();
    c.wheel = w;
    c.radius = std::max(w->radius, 0.01f);
    c.inertia = wheelInertia(*w);
    const float travelMax = std::max(w->suspensionDistance, 0.f);
    const Pose wp = wheelPose(*w, bodyTransform, bodyPose);
    const Vector3 up = wp.rotation * Vector3::up();
    // Most wheels sit at their object's origin, where the offset would come to nothing.
    const Vector3 anchor =
        w->center == Vector3{} ? wp.position : wp.position + wp.rotation * Vector3::scale(wp.scale, w->center);
    const float rayLength = travelMax + c.radius;
    c.up = toBt(up);
    w->stepped_ = true;

    float fraction = 1.f;
    btVector3 point, normal;
    ColliderSlot* ground = nullptr;
    const btVector3 from = toBt(anchor);
    if (!wheelRay(b, w->layer(), from, from - c.up * rayLength, fraction, point, normal, ground)) {
      w->grounded_ = false;
      w->travel_ = travelMax;
      w->compression_ = 0.f;
      w->hit_ = WheelHit{};
      continue;
    }
    const float reach = fraction * rayLength - c.radius;  // wheel centre below the anchor
    const float compressed = travelMax - reach;           // may pass full travel when bottomed out
    w->grounded_ = true;
    w->travel_ = Mathf::clamp(reach, 0.f, travelMax);
    w->compression_ = travelMax > 0.f ? (travelMax - w->travel_) / travelMax : 1.f;
    c.grounded = true;
    c.point = point;
    c.normal = normal;
    c.rel = point - com;
    if (ground->body && ground->body->live && ground->body->body && ground->body != &b) {
      c.ground = ground->body->body.get();
      c.groundDynamic = !ground->body->kinematicBuilt && c.ground->getInvMass() > 0.f;
    }

    // Suspension: spring about the target compression, damper on the compression speed, a stiff
    // stop past full travel; it pushes and never pulls.
    const btVector3 vRel = pointVelocity(&body, point) - pointVelocity(c.ground, point);
    // The ray's length changes with the speed towards the ground, not along a tilted suspension.
    const float compressionSpeed = -vRel.dot(normal) / std::max(c.up.dot(normal), 0.1f);
    const float target = travelMax * (1.f - Mathf::clamp01(w->targetPosition));
    float n = w->spring * (std::min(compressed, travelMax) - target) + w->damper * compressionSpeed;
    if (compressed > travelMax) n += 10.f * w->spring * (compressed - travelMax);
    c.normalForce = std::max(0.f, n);

    // Tyre frame on the ground, with steering.
    const Quaternion steered =
        w->steerAngle != 0.f ? wp.rotation * Quaternion::angleAxis(w->steerAngle, Vector3::up()) : wp.rotation;
    btVector3 fwd = toBt(steered * Vector3::forward());
    fwd -= normal * fwd.dot(normal);
    c.fwd = fwd.length2() > 1e-8f ? fwd.normalized() : btVector3(0, 0, 1);
    c.side = normal.cross(c.fwd).normalized();

    c.peakLong = w->forwardFriction.extremumValue * w->forwardFriction.stiffness * c.normalForce;
    c.peakLat = w->sidewaysFriction.extremumValue * w->sidewaysFriction.stiffness * c.normalForce;
    // Once sliding, the grip follows the curve down; it comes back when the slip falls below its peak.
    c.limitLong = w->sliding_ ? w->forwardFriction.evaluate(std::max(std::fabs(w->hit_.forwardSlip),
                                                                     w->forwardFriction.extremumSlip)) *
                                    c.normalForce
                              : c.peakLong;
    c.limitLat = w->skidding_ ? w->sidewaysFriction.evaluate(std::max(std::fabs(w->hit_.sidewaysSlip),
                                                                      w->sidewaysFriction.extremumSlip)) *
                                    c.normalForce
                              : c.peakLat;
    c.kLong = inverseEffectiveMass(body, c.rel, c.fwd);
    c.kLat = inverseEffectiveMass(body, c.rel, c.side);
    if (c.groundDynamic) {
      const btVector3 gr = point - c.ground->getCenterOfMassPosition();
      c.kLong += inverseEffectiveMass(*c.ground, gr, c.fwd);
      c.kLat += inverseEffectiveMass(*c.ground, gr, c.side);
    }

    w->hit_ = WheelHit{};
    w->hit_.point = toQz(point);
    w->hit_.normal = toQz(normal);
    w->hit_.forwardDir = toQz(c.fwd);
    w->hit_.sidewaysDir = toQz(c.side);
    w->hit_.force = c.normalForce;
    w->hit_.collider = ground->collider;
  }

  for (size_t i = 0; i < contacts.size(); ++i) {
    WheelContact& c = contacts[i];
    if (!c.grounded || c.axle >= 0) continue;
    c.axle = int(i);
    for (size_t j = i + 1; j < contacts.size(); ++j)
      if (contacts[j].grounded && contacts[j].axle < 0 && sameLine(c, contacts[j])) contacts[j].axle = int(i);
  }

  // Suspension impulses first: they set the load the tyres work with.
  if (forces) {
    for (const WheelContact& c : contacts) {
      if (!c.grounded || c.normalForce <= 0.f) continue;
      const btVector3 j = c.up * (c.normalForce * dt);
      body.applyImpulse(j, c.rel);
      if (c.groundDynamic) c.ground->applyImpulse(-j, c.point - c.ground->getCenterOfMassPosition());
    }
  }

  // Spin: the motor drives the wheel; brake, rolling resistance and bearing damping hold it.
  for (WheelContact& c : contacts) {
    WheelCollider& w = *c.wheel;
    w.omega_ += w.motorTorque * dt / c.inertia;
    const float resist = std::max(0.f, w.brakeTorque) + std::max(0.f, w.wheelDampingRate) * std::fabs(w.omega_) +
                         std::max(0.f, w.rollingResistance) * c.normalForce * c.radius;
    c.brakeLimit = resist * dt;
  }

  // Sequential impulses: brake and rolling grip of every wheel, then sideways grip of every wheel
  // (axle by axle in one order would leave the two sides squeezing each other), each within what
  // the friction ellipse leaves after the other direction's share.
  auto remaining = [](float max, float otherUsed, float otherMax) {
    if (max <= 0.f) return 0.f;
    if (otherMax <= 0.f) return max;
    const float r = otherUsed / otherMax;
    return max * std::sqrt(std::max(0.f, 1.f - r * r));
  };
  auto apply = [&](WheelContact& c, const btVector3& j) {
    body.applyImpulse(j, c.rel);
    if (c.groundDynamic) c.ground->applyImpulse(-j, c.point - c.ground->getCenterOfMassPosition());
  };
  // The last step's impulses first (within this step's limits): a car that keeps its grip needs
  // only a pass or two to correct them.
  for (WheelContact& c : contacts) {
    WheelCollider& w = *c.wheel;
    const ColliderSlot* slot = w.slot_;
    if (!slot) continue;
    if (c.brakeLimit > 0.f) {
      c.accBrake = Mathf::clamp(slot->lastBrake, -c.brakeLimit, c.brakeLimit);
      w.omega_ += c.accBrake / c.inertia;
    }
    if (!c.grounded || !forces) continue;
    const float maxLong = c.limitLong * dt, maxLat = c.limitLat * dt;
    float l = maxLong > 0.f ? Mathf::clamp(slot->lastLong, -maxLong, maxLong) : 0.f;
    float t = maxLat > 0.f ? Mathf::clamp(slot->lastLat, -maxLat, maxLat) : 0.f;
    const float el = maxLong > 0.f ? l / maxLong : 0.f, et = maxLat > 0.f ? t / maxLat : 0.f;
    if (const float r = std::sqrt(el * el + et * et); r > 1.f) {
      l /= r;
      t /= r;
    }
    c.accLong = l;
    c.accLat = t;
    if (l != 0.f || t != 0.f) apply(c, c.fwd * l + c.side * t);
    w.omega_ -= l * c.radius / c.inertia;
  }
  for (int it = 0; it < kSolverIterations; ++it) {
    float largest = 0.f;  // biggest impulse change of the pass: stop once nothing moves
    for (WheelContact& c : contacts) {
      WheelCollider& w = *c.wheel;
      if (c.brakeLimit > 0.f) {
        const float total = Mathf::clamp(c.accBrake - w.omega_ * c.inertia, -c.brakeLimit, c.brakeLimit);
        w.omega_ += (total - c.accBrake) / c.inertia;
        c.accBrake = total;
      }
      if (!c.grounded || !forces) continue;
      const btVector3 v = pointVelocity(&body, c.point) - pointVelocity(c.ground, c.point) + gdt;
      const float slipSpeed = v.dot(c.fwd) - w.omega_ * c.radius;
      const float maxLong = remaining(c.limitLong * dt, c.accLat, c.limitLat * dt);
      const float total = Mathf::clamp(c.accLong - slipSpeed / (c.kLong + c.radius * c.radius / c.inertia),
                                       -maxLong, maxLong);
      const float d = total - c.accLong;
      c.accLong = total;
      largest = std::max(largest, std::fabs(d));
      if (d != 0.f) apply(c, c.fwd * d);
      w.omega_ -= d * c.radius / c.inertia;
    }
    for (size_t first = 0; first < contacts.size(); ++first) {
      if (!forces || contacts[first].axle != int(first)) continue;
      // The axle's sideways impulse as a whole, then each wheel's share of it by load, none past
      // its own grip (what a full wheel cannot take goes to the others).
      float slide = 0.f, k = 0.f, total = 0.f, load = 0.f;
      int n = 0;
      for (size_t i = first; i < contacts.size(); ++i) {
        const WheelContact& c = contacts[i];
        if (c.axle != int(first)) continue;
        const btVector3 v = pointVelocity(&body, c.point) - pointVelocity(c.ground, c.point) + gdt;
        slide += v.dot(c.side);
        k += c.kLat;
        total += c.accLat;
        load += std::max(c.normalForce, 1.f);
        ++n;
      }
      if (n == 0 || k <= 0.f) continue;
      total -= (slide / float(n)) / (k / float(n));
      // By load first; then what the wheels at their grip could not take, to those that can.
      float given = 0.f, fullLoad = 0.f;
      for (int pass = 0; pass < 2; ++pass)
        for (size_t i = first; i < contacts.size(); ++i) {
          WheelContact& c = contacts[i];
          if (c.axle != int(first)) continue;
          if (pass == 0) c.shareLimit = remaining(c.limitLat * dt, c.accLong, c.limitLong * dt);
          const float maxLat = c.shareLimit;
          const float weight = std::max(c.normalForce, 1.f);
          float want;
          if (pass == 0) {
            want = Mathf::clamp(total * weight / load, -maxLat, maxLat);
            given += want;
            if (std::fabs(want) >= maxLat) fullLoad += weight;
          } else {
            if (std::fabs(c.accLat) >= maxLat || load - fullLoad <= 0.f) continue;
            want = Mathf::clamp(c.accLat + (total - given) * weight / (load - fullLoad), -maxLat, maxLat);
          }
          const float d = want - c.accLat;
          c.accLat = want;
          largest = std::max(largest, std::fabs(d));
          if (d != 0.f) apply(c, c.side * d);
        }
    }
    if (largest < kConverged) break;
  }

  // What the step left: slips, spin, pose.
  for (WheelContact& c : contacts) {
    WheelCollider& w = *c.wheel;
    if (ColliderSlot* slot = w.slot_) {
      slot->lastBrake = c.accBrake;
      slot->lastLong = c.grounded && forces ? c.accLong : 0.f;
      slot->lastLat = c.grounded && forces ? c.accLat : 0.f;
    }
    w.omega_ = Mathf::clamp(w.omega_, -kMaxWheelSpin, kMaxWheelSpin);
    w.spinDegrees_ = std::fmod(w.spinDegrees_ + w.omega_ * dt * Mathf::Rad2Deg, 360.f);
    if (!c.grounded) {
      w.sliding_ = w.skidding_ = false;
      continue;
    }
    const btVector3 v = pointVelocity(&body, c.point) - pointVelocity(c.ground, c.point);
    const float vLong = v.dot(c.fwd), vLat = v.dot(c.side), surface = w.omega_ * c.radius;
    const float realLong =
        (surface - vLong) / std::max({std::fabs(vLong), std::fabs(surface), kSlipReferenceSpeed});
    const float realLat = vLat / std::max(std::fabs(vLong), kSlipReferenceSpeed);
    // While gripping, the slip the force used would take on the curve's rising part.
    const float usedLong = c.peakLong > 0.f ? c.accLong / (c.peakLong * dt) : 0.f;
    const float usedLat = c.peakLat > 0.f ? -c.accLat / (c.peakLat * dt) : 0.f;
    const float virtLong = w.forwardFriction.extremumSlip * usedLong;
    const float virtLat = w.sidewaysFriction.extremumSlip * usedLat;
    w.hit_.forwardSlip = std::fabs(realLong) > std::fabs(virtLong) ? realLong : virtLong;
    w.hit_.sidewaysSlip = std::fabs(realLat) > std::fabs(virtLat) ? realLat : virtLat;
    w.sliding_ = forces && std::fabs(realLong) > w.forwardFriction.extremumSlip;
    w.skidding_ = forces && std::fabs(realLat) > w.sidewaysFriction.extremumSlip;
  }
  owner.stats_.wheelsGrounded += static_cast<int>(
      std::count_if(contacts.begin(), contacts.end(), [](const WheelContact& c) { return c.grounded; }));
}

// ---------------------------------------------------------------- WheelCollider

bool WheelCollider::getGroundHit(WheelHit& out) const {
  if (!grounded_) return false;
  out = hit_;
  return true;
}

float WheelCollider::rpm() const { return omega_ * 60.f / (2.f * Mathf::PI); }

void WheelCollider::getWorldPose(Vector3& pos, Quaternion& rot) const {
  const Pose wp = worldPose(transform());
  const Vector3 up = wp.rotation * Vector3::up();
  const Vector3 anchor = wp.position + wp.rotation * Vector3::scale(wp.scale, center);
  // Before its first step a wheel hangs at full travel.
  const float travel = stepped_ ? travel_ : std::max(suspensionDistance, 0.f);
  pos = anchor - up * travel;
  rot = wp.rotation * Quaternion::angleAxis(steerAngle, Vector3::up()) *
        Quaternion::angleAxis(spinDegrees_, Vector3::right());
}

float WheelCollider::sprungMass() const {
  if (!grounded_) return 0.f;
  const PhysicsWorld* p = PhysicsWorld::of(world());
  const float g = p ? p->gravity().magnitude() : 9.81f;
  return g > 0.f ? hit_.force / g : 0.f;
}

void WheelCollider::appendTriangles(std::vector<Vector3>&, std::vector<int>&) const {
  // A wheel is a ray, not geometry: path-finding and debug meshes leave it out.
}

Bounds WheelCollider::localBounds() const {
  const float r = std::max(radius, 0.f), travel = std::max(suspensionDistance, 0.f);
  return Bounds(center - Vector3::up() * (0.5f * travel), Vector3{2.f * r, 2.f * r + travel, 2.f * r});
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
  t.base<Collider>();
  t.field("radius", &WheelCollider::radius);
  t.field("mass", &WheelCollider::mass);
  t.field("suspensionDistance", &WheelCollider::suspensionDistance);
  t.field("spring", &WheelCollider::spring);
  t.field("damper", &WheelCollider::damper);
  t.field("targetPosition", &WheelCollider::targetPosition);
  t.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
  t.field("rollingResistance", &WheelCollider::rollingResistance);
  t.field("forwardFriction", &WheelCollider::forwardFriction);
  t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
  t.field("motorTorque", &WheelCollider::motorTorque);
  t.field("brakeTorque", &WheelCollider::brakeTorque);
  t.field("steerAngle", &WheelCollider::steerAngle);
}

QZ_DESCRIBE(WheelCollider) { WheelCollider::describe(t); }

}  // namespace qz
