#pragma once
// A body simulated by the physics world. Every collider on its object and on its children
// (down to the next body) is part of it; without colliders it still moves under forces but
// touches nothing.
//
// The body owns its pose while it is dynamic: after each step the physics world writes it to
// the object's transform. Setting the transform (or position()/rotation()) teleports it; a
// kinematic body follows its transform (or movePosition/moveRotation) and pushes dynamic
// bodies out of its way without being pushed itself.
//
// Units: kg, m, s; angular velocity in radians per second about world axes.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"

class btRigidBody;

namespace qz {

template <typename T>
class TypeBuilder;
class PhysicsWorld;
class WheelCollider;
namespace physics_detail {
struct BodySlot;
}

enum class ForceMode {
  Force,           // N, applied over the next step
  Acceleration,    // m/s², applied over the next step whatever the mass
  Impulse,         // N·s, changes the velocity at once by impulse / mass
  VelocityChange,  // m/s, changes the velocity at once whatever the mass
};
QZ_ENUM(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");

// Stored for the renderer, which may smooth a body's pose between physics steps.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
QZ_ENUM(RigidbodyInterpolation, "None", "Interpolate", "Extrapolate");

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
QZ_ENUM(CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic", "ContinuousSpeculative");

// Freeze flags for Rigidbody::constraints (world axes); combine with |.
struct RigidbodyConstraints {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 1 << 1;
  static constexpr int FreezePositionY = 1 << 2;
  static constexpr int FreezePositionZ = 1 << 3;
  static constexpr int FreezeRotationX = 1 << 4;
  static constexpr int FreezeRotationY = 1 << 5;
  static constexpr int FreezeRotationZ = 1 << 6;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
  static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  // ---- configuration (scene fields) ----
  float mass() const { return mass_; }
  void setMass(float kg);  // > 0; refused with a log line otherwise
  // Linear drag: each step the velocity loses drag × step of itself (5 slows a car to a crawl).
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
  void setCollisionDetectionMode(CollisionDetectionMode m);
  // RigidbodyConstraints flags.
  int constraints() const { return constraints_; }
  void setConstraints(int flags);
  bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
                                       RigidbodyConstraints::FreezeRotation; }
  void setFreezeRotation(bool on);
  // Does the body collide at all (it still moves under forces when off)?
  bool detectCollisions() const { return detectCollisions_; }
  void setDetectCollisions(bool on);
  // Angular speed limit in rad/s.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radPerSecond);
  // Kinetic energy per unit mass below which a body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void setSleepThreshold(float e);

  // Centre of mass in the object's local axes. By default the volume-weighted centre of the
  // body's solid colliders; setting it fixes it until resetCenterOfMass().
  Vector3 centerOfMass() const;
  void setCenterOfMass(const Vector3& local);
  void resetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Diagonal of the inertia tensor about the centre of mass, object axes (kg·m²).
  Vector3 inertiaTensor() const;

  // ---- state ----
  Vector3 velocity() const;
  void setVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(const Vector3& w);
  // Velocity of a world point moving with the body / of a point in the object's local frame.
  Vector3 getPointVelocity(const Vector3& worldPoint) const;
  Vector3 getRelativePointVelocity(const Vector3& localPoint) const;

  // The body's pose (the object's origin). Setting it teleports the body.
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  // Moves the body to the pose over the next step: kinematic bodies sweep there and push what
  // is in the way; dynamic ones are placed there.
  void movePosition(const Vector3& p);
  void moveRotation(const Quaternion& q);

  // ---- forces (world axes unless "relative") ----
  void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `origin` that fades linearly to zero at `radius` (0: no fade), lifted by
  // `upwardsModifier` metres below the centre of mass.
  void addExplosionForce(float force, const Vector3& origin, float radius, float upwardsModifier = 0.f,
                         ForceMode mode = ForceMode::Force);

  // ---- sleep ----
  // A sleeping body does not move until something touches it, a force is added or wakeUp().
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  // ---- for packages built directly on Bullet; null until the physics world has built it ----
  btRigidBody* bulletBody() const;

  static void describe(TypeBuilder<Rigidbody>& t);

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  bool placeBody(const Vector3& p, const Quaternion& q);
  friend class PhysicsWorld;
  friend class WheelCollider;

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;
  int constraints_ = RigidbodyConstraints::None;
  bool detectCollisions_ = true;
  float maxAngularVelocity_ = 7.f;
  float sleepThreshold_ = 0.005f;
  bool customCenterOfMass_ = false;
  Vector3 centerOfMass_{};
  Vector3 inertia_{1.f, 1.f, 1.f};

  // State while the body is not (yet) in a physics world; handed over when it is built.
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  Vector3 pendingForce_{};
  Vector3 pendingTorque_{};
  bool wantsSleep_ = false;

  PhysicsWorld* world_ = nullptr;
  physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace qz
