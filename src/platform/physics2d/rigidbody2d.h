#pragma once
// A body of the 2D physics (physics2d_world.h). The 2D plane is the object's world x and y;
// rotation is the world angle about z in degrees, counter-clockwise as seen along +Z. Every
// 2D collider on its object and below it (down to the next body) belongs to it.
//
// Dynamic bodies move under forces and contacts and own their pose (written to the transform
// after each step; z and the x/y tilt are kept). Kinematic bodies move only by their velocity
// or movePosition/moveRotation. Static bodies do not move. Setting the transform teleports any
// of them.
//
// Units: kg, m, s; angular velocity in degrees per second. Drag: each step the velocity is
// divided by (1 + step × drag), so an angular drag of 1 halves a spin in about 0.7 s.
#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"

class b2Body;

namespace qz {

template <typename T>
class TypeBuilder;
class Physics2DWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
QZ_ENUM(RigidbodyType2D, "Dynamic", "Kinematic", "Static");

enum class ForceMode2D { Force, Impulse };
QZ_ENUM(ForceMode2D, "Force", "Impulse");

// Flags for Rigidbody2D::constraints; combine with |.
struct RigidbodyConstraints2D {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 1 << 0;
  static constexpr int FreezePositionY = 1 << 1;
  static constexpr int FreezeRotation = 1 << 2;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  // ---- configuration (scene fields) ----
  RigidbodyType2D bodyType() const { return bodyType_; }
  void setBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void setIsKinematic(bool on) { setBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  float mass() const { return mass_; }
  void setMass(float kg);  // > 0; refused with a log line otherwise
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  int constraints() const { return constraints_; }
  void setConstraints(int flags);
  bool freezeRotation() const { return (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0; }
  void setFreezeRotation(bool on);
  // A body that is not simulated takes part in nothing (no motion, no contacts).
  bool simulated() const { return simulated_; }
  void setSimulated(bool on);
  // A kinematic body normally collides (and reports contacts) with dynamic bodies only; with
  // this it also reports touching static and kinematic colliders (it still pushes nothing).
  bool useFullKinematicContacts() const { return useFullKinematicContacts_; }
  void setUseFullKinematicContacts(bool on) { useFullKinematicContacts_ = on; }

  // ---- state ----
  Vector2 velocity() const;
  void setVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degreesPerSecond);
  Vector2 position() const;
  float rotation() const;  // degrees
  // Teleports.
  void setPosition(Vector2 p);
  void setRotation(float degrees);
  // Over the next step: kinematic bodies travel there (pushing dynamic ones), others teleport.
  void movePosition(Vector2 p);
  void moveRotation(float degrees);
  // Moment of inertia about the centre of mass (kg·m²); from the colliders' shapes, scaled to
  // the mass.
  float inertia() const;

  // ---- forces (dynamic bodies only; others ignore them) ----
  void addForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void addForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  // N·m (Force) or N·m·s (Impulse), counter-clockwise positive.
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // ---- sleep ----
  bool isAwake() const;
  bool isSleeping() const { return !isAwake(); }
  void wakeUp();
  void sleep();

  // Null until a 2D world has built the body.
  b2Body* box2dBody() const { return body_; }

  static void describe(TypeBuilder<Rigidbody2D>& t);

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  friend class Physics2DWorld;
  void pushSettings();
  bool readyForForces();  // dynamic and built; logs when there is no 2D world

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.f;
  int constraints_ = RigidbodyConstraints2D::None;
  bool simulated_ = true;
  bool useFullKinematicContacts_ = false;
  // Held until the body is built, then kept by Box2D.
  Vector2 velocity_{};
  float angularVelocity_ = 0.f;
  bool hasMoveTarget_ = false;
  Vector2 movePosition_{};
  bool hasMoveRotation_ = false;
  float moveRotation_ = 0.f;

  Physics2DWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
};

}  // namespace qz
