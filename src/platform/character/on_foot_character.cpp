#include "platform/character/on_foot_character.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/input.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(OnFootCharacter) {
  t.field("walkSpeed", &OnFootCharacter::walkSpeed);
  t.field("runSpeed", &OnFootCharacter::runSpeed);
  t.field("turnSpeed", &OnFootCharacter::turnSpeed);
  t.field("jumpSpeed", &OnFootCharacter::jumpSpeed);
  t.field("stepHeight", &OnFootCharacter::stepHeight);
  t.field("maxSlope", &OnFootCharacter::maxSlope);
  t.field("gravityScale", &OnFootCharacter::gravityScale);
  t.field("useInput", &OnFootCharacter::useInput);
  t.field("camera", &OnFootCharacter::camera);
  t.field("animator", &OnFootCharacter::animator);
  t.method("jump", &OnFootCharacter::jump);
  t.method("setRun", &OnFootCharacter::setRun);
}

namespace {

btVector3 toBtVec(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

// The Bullet side: the capsule, the ghost object that carries it and the controller moving it.
struct OnFootCharacter::Bullet {
  std::unique_ptr<btCapsuleShape> shape;
  btPairCachingGhostObject ghost;
  std::unique_ptr<btKinematicCharacterController> controller;
};

OnFootCharacter::OnFootCharacter() = default;

OnFootCharacter::~OnFootCharacter() { leaveWorld(); }

void OnFootCharacter::awake() {
  auto* capsule = getComponent<CapsuleCollider>();
  if (!capsule) {
    Log::warning("OnFootCharacter {}: no CapsuleCollider on it; using a 1.8 m tall one", transform().path());
    capsule = gameObject().addComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0.f, 0.9f, 0.f};
  }
  capsule_ = capsule;
  if (!animator) animator = getComponentInChildren<Animator>(true);
}

void OnFootCharacter::onEnable() {
  velocity_ = {};
  grounded_ = false;
  enterWorld();
}

void OnFootCharacter::onDisable() { leaveWorld(); }

void OnFootCharacter::onDestroy() { leaveWorld(); }

// ---------------------------------------------------------------- the Bullet world

Vector3 OnFootCharacter::capsuleOffset() const {
  const CapsuleCollider* c = capsule_.get();
  if (!c) return {};
  // Bullet's sweeps stop the capsule one collision margin into the ground; holding it that much
  // lower under the object keeps the object's origin (the feet) on the surface.
  constexpr float kGroundMargin = 0.04f;
  return transform().rotation() * Vector3::scale(c->center, transform().lossyScale()) - Vector3::up() * kGroundMargin;
}

void OnFootCharacter::enterWorld() {
  if (inWorld_) return;
  physics_ = PhysicsWorld::of(world());
  CapsuleCollider* capsule = capsule_.get();
  if (!physics_ || !capsule || !capsule->isActiveAndEnabled()) return;  // tried again each step

  if (capsule->direction != CapsuleDirection::Y)
    Log::warning("OnFootCharacter {}: its capsule stands upright whatever its direction", transform().path());
  const Vector3 scale = transform().lossyScale();
  const float radius = capsule->radius * Mathf::max(std::fabs(scale.x), std::fabs(scale.z));
  const float height = Mathf::max(capsule->height * std::fabs(scale.y), 2.f * radius);

  bt_ = std::make_unique<Bullet>();
  bt_->shape = std::make_unique<btCapsuleShape>(radius, height - 2.f * radius);
  bt_->ghost.setCollisionShape(bt_->shape.get());
  bt_->ghost.setCollisionFlags(bt_->ghost.getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
  btTransform start;
  start.setIdentity();
  start.setOrigin(toBtVec(transform().position() + capsuleOffset()));
  bt_->ghost.setWorldTransform(start);
  bt_->controller = std::make_unique<btKinematicCharacterController>(&bt_->ghost, bt_->shape.get(), stepHeight,
                                                                      btVector3(0, 1, 0));
  // The controller turns its ghost from its own default up axis to ours, which would lay the
  // capsule on its side: stand it up again.
  bt_->ghost.setWorldTransform(start);
  // Sweep against the whole world: the physics world's pair filter keeps no pairs between a
  // kinematic object and static geometry, so the ghost's own pair list never holds the ground.
  bt_->controller->setUseGhostSweepTest(false);
  bt_->controller->setMaxSlope(maxSlope * Mathf::Deg2Rad);
  bt_->controller->setJumpSpeed(jumpSpeed);
  bt_->controller->setGravity(toBtVec(physics_->gravity() * gravityScale));

  btDiscreteDynamicsWorld& dynamics = physics_->bulletWorld();
  dynamics.addCollisionObject(&bt_->ghost, btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
  dynamics.addAction(bt_->controller.get());
  physics_->useExternalObject(*capsule, &bt_->ghost);
  beforeSub_ = physics_->beforeBulletStep.subscribe([this](float dt) { beforeStep(dt); });
  afterSub_ = physics_->afterBulletStep.subscribe([this](float dt) { afterStep(dt); });
  lastPosition_ = transform().position();
  inWorld_ = true;
}

void OnFootCharacter::leaveWorld() {
  if (!inWorld_) return;
  inWorld_ = false;
  // The physics world may already be gone (torn down before the objects): nothing to leave then.
  if (PhysicsWorld::of(world()) == physics_ && physics_) {
    physics_->beforeBulletStep.unsubscribe(beforeSub_);
    physics_->afterBulletStep.unsubscribe(afterSub_);
    // A capsule leaving with it has already let go of the ghost; one that stays gets its own
    // Bullet object back.
    if (CapsuleCollider* capsule = capsule_.get(); capsule && capsule->isActiveAndEnabled())
      physics_->useExternalObject(*capsule, nullptr);
    btDiscreteDynamicsWorld& dynamics = physics_->bulletWorld();
    dynamics.removeAction(bt_->controller.get());
    dynamics.removeCollisionObject(&bt_->ghost);
  }
  bt_.reset();
  physics_ = nullptr;
  velocity_ = {};
  grounded_ = false;
}

void OnFootCharacter::beforeStep(float dt) {
  btKinematicCharacterController& controller = *bt_->controller;
  // Someone placed the object (a respawn): the capsule follows at once.
  if (!Vector3::approxEqual(transform().position(), lastPosition_, 1e-4f))
    controller.warp(toBtVec(transform().position() + capsuleOffset()));
  controller.setGravity(toBtVec(physics_->gravity() * gravityScale));
  controller.setJumpSpeed(jumpSpeed);
  if (jumpRequested_ && controller.canJump()) {
    controller.jump(btVector3(0, jumpSpeed, 0));
    jumped_ = true;
  }
  jumpRequested_ = false;
  // The controller moves by a displacement per step, not by a velocity.
  controller.setWalkDirection(toBtVec(desiredVelocity() * dt));
  stepStart_ = toVec(bt_->ghost.getWorldTransform().getOrigin());
}

void OnFootCharacter::afterStep(float dt) {
  const Vector3 centre = toVec(bt_->ghost.getWorldTransform().getOrigin());
  velocity_ = dt > 0.f ? (centre - stepStart_) / dt : Vector3{};
  grounded_ = bt_->controller->onGround();
  transform().setPosition(centre - capsuleOffset());
  lastPosition_ = transform().position();
}

// ---------------------------------------------------------------- movement

void OnFootCharacter::setMoveInput(Vector2 move) {
  const float length = move.magnitude();
  move_ = length > 1.f ? move / length : move;
}

float OnFootCharacter::horizontalSpeed() const { return Vector2{velocity_.x, velocity_.z}.magnitude(); }

Vector3 OnFootCharacter::desiredVelocity() const {
  Vector3 forward = Vector3::forward();
  if (GameObject* cam = camera.get()) {
    const Transform& view = cam->transform();
    forward = Vector3::projectOnPlane(view.forward(), Vector3::up()).normalized();
    // Looking straight down: the top of the picture is "forward".
    if (forward.sqrMagnitude() < 1e-6f) forward = Vector3::projectOnPlane(view.up(), Vector3::up()).normalized();
    if (forward.sqrMagnitude() < 1e-6f) forward = Vector3::forward();
  }
  const Vector3 right = Vector3::cross(Vector3::up(), forward);
  const Vector3 direction = right * move_.x + forward * move_.y;
  return direction * (run_ ? runSpeed : walkSpeed);
}

void OnFootCharacter::faceTowards(const Vector3& direction, float dt) {
  const Vector3 flat{direction.x, 0.f, direction.z};
  if (flat.sqrMagnitude() < 1e-8f) return;
  const Quaternion target = Quaternion::lookRotation(flat.normalized());
  transform().setRotation(Quaternion::rotateTowards(transform().rotation(), target, turnSpeed * dt));
}

void OnFootCharacter::readInput() {
  setMoveInput(Input::getAxis("Horizontal"), Input::getAxis("Vertical"));
  run_ = Input::getKey("left shift");
  if (Input::getKeyDown("space")) jumpRequested_ = true;
}

void OnFootCharacter::fixedUpdate() {
  // A physics world made after the character was enabled, or a capsule enabled late.
  if (!inWorld_) enterWorld();
}

void OnFootCharacter::update() {
  if (useInput) readInput();
  faceTowards(desiredVelocity(), world().deltaTime());
  updateAnimator();
}

void OnFootCharacter::updateAnimator() {
  Animator* anim = animator.get();
  if (!anim || !anim->isActiveAndEnabled()) return;
  anim->setFloat("Speed", horizontalSpeed());
  anim->setBool("Grounded", grounded_);
  if (jumped_) anim->setTrigger("Jump");
  jumped_ = false;
}

}  // namespace qz
