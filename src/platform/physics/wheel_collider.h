#pragma once
// A car wheel: a ray-cast suspension with a tyre, attached to the nearest Rigidbody above it.
// Each physics step, before the bodies move, the wheel casts a ray from its centre (the object's
// position + center) down its local -Y axis over suspensionDistance + radius, and when it
// touches ground applies to the body:
//   - a suspension force along the wheel's up axis: spring × (compression − target compression)
//     + damper × compression speed, never pulling (target compression: suspensionDistance ×
//     (1 − targetPosition); targetPosition 1 rests fully extended, 0 fully compressed);
//   - tyre forces at the contact point, limited by the friction curves times the normal force:
//     forward from motor and brake torque (the wheel spins with its own inertia, 0.5 × mass ×
//     radius², and locks or spins when the torque is more than the ground can take), sideways
//     against the slide of the contact, and a little rolling resistance. Wheels of one body
//     that hold it sideways along one line (an axle's two wheels) share that force by their
//     loads, as real tyres do, rather than one of them taking it all.
// A wheel touches no other collider and is not seen by queries; its ray ignores its own body,
// triggers, and layers its layer does not collide with.
//
// Slips are unitless: forwardSlip is (wheel surface speed − ground speed) over the larger of
// the two (positive while driving, negative while braking), sidewaysSlip is the tangent-like
// ratio of sideways to rolling speed (positive when the contact slides to the wheel's right).
// While the tyre grips, they grow with the force used, reaching extremumSlip at the grip limit.
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/reflect/field_codec.h"

namespace qz {

// Tyre force as a share of the normal force, by slip: rises to (extremumSlip, extremumValue),
// falls to (asymptoteSlip, asymptoteValue), then stays; everything scaled by stiffness.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.f;

  float evaluate(float slip) const;  // for |slip|, stiffness included
};
QZ_RECORD(WheelFrictionCurve) {
  r.field("extremumSlip", &WheelFrictionCurve::extremumSlip);
  r.field("extremumValue", &WheelFrictionCurve::extremumValue);
  r.field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip);
  r.field("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
  r.field("stiffness", &WheelFrictionCurve::stiffness);
}

struct WheelHit {
  Vector3 point{};        // contact point on the ground
  Vector3 normal{};       // ground normal there
  Vector3 forwardDir{};   // rolling direction on the ground (steering applied)
  Vector3 sidewaysDir{};  // to the wheel's right on the ground
  float force = 0.f;      // suspension (normal) force in N
  float forwardSlip = 0.f;
  float sidewaysSlip = 0.f;
  Collider* collider = nullptr;  // what the wheel stands on (valid until the next step)
};

class WheelCollider final : public Collider {
 public:
  // ---- scene fields ----
  float radius = 0.5f;
  float mass = 20.f;  // of the wheel, for its spin inertia
  float suspensionDistance = 0.3f;
  float spring = 35000.f;  // N/m
  float damper = 4500.f;   // N·s/m
  float targetPosition = 0.5f;
  // Torque that slows the spinning wheel in proportion to its spin (N·m per rad/s).
  float wheelDampingRate = 0.25f;
  // Rolling resistance as a share of the normal force.
  float rollingResistance = 0.015f;
  WheelFrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};

  // ---- driving inputs (kept until changed) ----
  float motorTorque = 0.f;  // N·m, positive drives forwards
  float brakeTorque = 0.f;  // N·m, >= 0
  float steerAngle = 0.f;   // degrees about the wheel's up axis, positive turns right

  // Set while this wheel lays a skid mark, by whatever lays them (wheel smoke follows it).
  bool playPauseSmoke = false;

  // ---- state after the last step ----
  bool isGrounded() const { return grounded_; }
  // False (and `out` untouched) while the wheel is in the air.
  bool getGroundHit(WheelHit& out) const;
  // Revolutions per minute, positive rolling forwards.
  float rpm() const;
  // Spin in radians per second.
  float angularVelocity() const { return omega_; }
  // Where the wheel is drawn: its centre on the suspension, and its rotation with steer and spin.
  void getWorldPose(Vector3& pos, Quaternion& rot) const;
  // Suspension travel in use, 0 (fully extended) to 1 (fully compressed).
  float compression() const { return compression_; }
  // Share of the body's mass that rests on this wheel (kg), from the last normal force.
  float sprungMass() const;

  ColliderShape shape() const override { return ColliderShape::Wheel; }
  bool isWheel() const override { return true; }
  void appendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

  static void describe(TypeBuilder<WheelCollider>& t);

 protected:
  Bounds localBounds() const override;

 private:
  friend class PhysicsWorld;

  bool grounded_ = false;
  WheelHit hit_{};
  float omega_ = 0.f;         // rad/s
  float spinDegrees_ = 0.f;   // accumulated, for the drawn pose
  float travel_ = 0.f;        // current distance of the wheel centre below its anchor (m)
  float compression_ = 0.f;
  bool sliding_ = false;      // longitudinal grip lost in the last step
  bool skidding_ = false;     // lateral grip lost in the last step
  bool stepped_ = false;      // has had a physics step
};

}  // namespace qz
