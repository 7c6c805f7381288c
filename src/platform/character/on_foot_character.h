#pragma once
// The player on foot: a capsule moved by Bullet's kinematic character controller. It walks and
// runs in the direction of its move input as seen from its camera (input "up" is away from the
// camera), turns to face where it goes, falls under the physics world's gravity, stands on
// ground and steps over small ledges, stops at walls and slides along them, and jumps.
//
// Its object carries a CapsuleCollider: the capsule's size is the character's, and the
// controller's Bullet object stands for that collider in the physics world (trigger volumes
// report it, ray casts hit it, bodies bump into it as into a wall). With no capsule one is added.
// Its own moves meet every solid collider, whatever the layer collision matrix says. A trigger
// carried on a child (a car detector) needs a kinematic Rigidbody of its own to sense static
// colliders: the character is not a body for its children.
//
// Becoming inactive or disabled takes it out of the Bullet world; becoming active again puts it
// back where its transform is (so placing the object and then activating it spawns it there).
// Moving the transform while active teleports it.
//
// Input: with `useInput`, every frame reads the axes "Horizontal" and "Vertical", the key
// "left shift" (run) and "space" (jump). Otherwise code drives it with setMoveInput, setRun
// and jump. Each frame it sets its animator's "Speed" (horizontal speed, m/s) and "Grounded",
// and fires "Jump" when it leaves the ground by jumping.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace qz {

class Animator;
class CapsuleCollider;
class PhysicsWorld;

class OnFootCharacter : public Component {
 public:
  // ---- scene-configured ----
  float walkSpeed = 2.f;     // m/s
  float runSpeed = 5.5f;     // m/s
  float turnSpeed = 540.f;   // degrees per second towards the move direction
  float jumpSpeed = 5.f;     // m/s upwards at take-off
  float stepHeight = 0.3f;   // ledges it walks up without jumping (m)
  float maxSlope = 45.f;     // steepest ground it walks up (degrees)
  float gravityScale = 1.f;  // of the physics world's gravity
  bool useInput = true;
  Ref<GameObject> camera;      // movement is relative to its view; none: world axes
  Ref<Animator> animator;      // found on the object or below it when unset

  OnFootCharacter();
  ~OnFootCharacter() override;

  void awake() override;
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- driving it from code ----
  // x to the camera's right, y away from it; longer than 1 is cut to 1.
  void setMoveInput(Vector2 move);
  void setMoveInput(float horizontal, float vertical) { setMoveInput(Vector2{horizontal, vertical}); }
  void setRun(bool run) { run_ = run; }
  // Jumps at the next physics step if it stands on the ground then.
  void jump() { jumpRequested_ = true; }

  // ---- state ----
  bool isGrounded() const { return grounded_; }
  // World velocity over the last physics step (m/s), falling included.
  Vector3 velocity() const { return velocity_; }
  float horizontalSpeed() const;
  Vector2 moveInput() const { return move_; }
  bool running() const { return run_; }
  // In the Bullet world now.
  bool inPhysicsWorld() const { return inWorld_; }

 private:
  struct Bullet;

  void enterWorld();
  void leaveWorld();
  void readInput();
  Vector3 desiredVelocity() const;  // horizontal, from input and camera
  void faceTowards(const Vector3& direction, float dt);
  void beforeStep(float dt);
  void afterStep(float dt);
  Vector3 capsuleOffset() const;  // object origin -> capsule centre, world axes
  void updateAnimator();

  std::unique_ptr<Bullet> bt_;
  Ref<CapsuleCollider> capsule_;
  PhysicsWorld* physics_ = nullptr;
  Subscription beforeSub_ = 0, afterSub_ = 0;
  bool inWorld_ = false;

  Vector2 move_{};
  bool run_ = false;
  bool jumpRequested_ = false;
  bool jumped_ = false;  // a take-off waiting to reach the animator
  bool grounded_ = false;
  Vector3 velocity_{};
  Vector3 stepStart_{};      // capsule centre before the step
  Vector3 lastPosition_{};   // object position last written by the step
};

}  // namespace qz
