/*
 * Moves the driver's hands with the steering wheel by inverse kinematics. awake finds the car and
 * the rig's target points, start records their rest poses, update moves one target per hand
 * according to the steering angle, and onAnimatorIK passes those targets to the animator. idle_
 * guards the whole chain: the hand code uses the rig without null checks, so a single missing
 * point stops it.
 */
#include "presentation/hands.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render_data/renderer.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

namespace {

// x degrees about x after z degrees about z.
Quaternion E(float x, float z) { return Quaternion::euler(x, 0.f, 0.f) * Quaternion::euler(0.f, 0.f, z); }

// T's world pose between A's and B's; A may be T itself, read before T is written.
void moveTowards(GameObject& t, const GameObject& a, const GameObject& b, float f) {
  // Callers pass ramps that run below 0 and past 1; clamping makes the target wait at either end.
  f = Mathf::clamp01(f);
  const Vector3 p = Vector3::lerp(a.transform().position(), b.transform().position(), f);
  const Quaternion r = Quaternion::lerp(a.transform().rotation(), b.transform().rotation(), f);
  t.transform().setPositionAndRotation(p, r);
}

void setLocalPose(GameObject& t, const Quaternion& r, const Vector3& p) {
  t.transform().setLocalRotation(r);
  t.transform().setLocalPosition(p);
}

}  // namespace

QZ_DESCRIBE(hands) { hands::describe(t); }

void hands::describe(TypeBuilder<hands>& t) {
  t.field("ikWeightLeft1", &hands::ikWeightLeft1);
  t.field("ikWeightRight1", &hands::ikWeightRight1);
  t.field("multiplier", &hands::multiplier);
  t.field("steerangle", &hands::steerangle);
  t.field("rightHandAngle", &hands::rightHandAngle);
  t.field("leftHandAngle", &hands::leftHandAngle);
}

void hands::awake() {
  carController = getComponentInParent<Car>();
  anim = getComponent<Animator>();
  skinnedRenderer = getComponentInChildren<SkinnedMeshRenderer>(true);
  carCamera = world().findObjectOfType<ChaseCamera>();
  Car* car = carController.get();
  if (!car) {
    idle_ = true;
    Log::warning("hands on '{}' is in no car: the driver stays still", transform().path());
    return;
  }
  // Points under the steering wheel turn with it, while points under its parent stay fixed in the
  // car. The hands pass between the two kinds.
  Transform* w = car->SteeringWheel ? &car->SteeringWheel->transform() : nullptr;
  Transform* p = w ? w->parent() : nullptr;
  std::string missing;
  // Notes every path that fails, so one warning can list them all.
  auto find = [&](Ref<GameObject>& field, Transform* under, const char* path) {
    Transform* found = under ? under->find(path) : nullptr;
    field = found ? &found->gameObject() : nullptr;
    if (!found) missing += missing.empty() ? std::string(path) : ", " + std::string(path);
  };
  find(leftIkTarget, w, "IK/IKTargetLeft");
  find(leftIkTarget2, p, "Hands/IKTarget2 Left");
  find(leftIkTarget3, w, "IK/IKTargetLeft3");
  find(leftIkTarget4, p, "Hands/IKTarget4 Left");
  find(leftIkTarget5, w, "IK/IKTargetLeft5");
  find(rightIkTarget, w, "IK/IKTargetRight");
  // The trailing space is part of the name looked up; trimming it would search for a different
  // object.
  find(rightIkTarget2, p, "Hands/IKTarget2 Right ");
  find(rightIkTarget3, w, "IK/IKTargetRight3");
  find(rightIkTarget4, p, "Hands/IKTarget4 Right");
  find(rightIkTarget5, w, "IK/IKTargetRight5");
  find(hintLeft, p, "Elbow IK/elbowIKLeft");
  find(hintRight, p, "Elbow IK/elbowIKRight");
  if (!missing.empty()) {
    idle_ = true;
    Log::warning("hands on '{}': the car '{}' has no steering-wheel rig ({}): the driver stays still",
                 transform().path(), car->gameObject().name(), w ? missing : std::string("no SteeringWheel"));
  }
}

void hands::start() {
  if (!carCamera) carCamera = world().findObjectOfType<ChaseCamera>();  // made after this driver
  if (idle_) return;
  // Records local poses before update first moves anything. Points 2 and 4 are only read as
  // destinations, so they need no rest pose.
  auto rest = [](const Ref<GameObject>& o, Quaternion& r, Vector3& p) {
    r = o->transform().localRotation();
    p = o->transform().localPosition();
  };
  rest(rightIkTarget, rightHandDefaulRot, rightHandDefaultPos);
  rest(leftIkTarget, leftHandDefaulRot, leftHandDefaultPos);
  rest(rightIkTarget3, rightHandDefaulRot3, rightHandDefaultPos3);
  rest(leftIkTarget3, leftHandDefaulRot3, leftHandDefaultPos3);
  rest(rightIkTarget5, rightHandDefaulRot5, rightHandDefaultPos5);
  rest(leftIkTarget5, leftHandDefaulRot5, leftHandDefaultPos5);
}

void hands::update() {
  Car* car = carController.get();
  if (!car) return;
  // Comes before the idle check, so a driver without a rig is still shown and hidden.
  showBody();
  if (idle_) return;
  // The limit of 340 is where the second twist, which starts at 280, reaches its full 60 degrees.
  steerangle = Mathf::clamp(car->steerInput * multiplier, -340.f, 340.f);
  rightHand();
  leftHand();
}

void hands::showBody() {
  SkinnedMeshRenderer* body = skinnedRenderer.get();
  if (!body) return;
  bool shown = carController->canControl;
  // With a chase camera the body shows only in first person; without one, whenever the car can be
  // controlled.
  if (const ChaseCamera* cam = carCamera.get()) shown = cam->cameraMode == CameraMode::FPS;
  body->setEnabled(shown);
}

void hands::setOpen(const char* flag, bool open) {
  if (Animator* a = anim.get()) a->setBool(flag, open);
}

// Builds the pose in layers, each later block overriding or blending from what the earlier ones
// wrote this frame, so their order matters. The hand starts from its rest pose, lets go past 60
// one way or 110 the other, travels to a new grip and closes again.
void hands::rightHand() {
  const float s = steerangle;
  GameObject& t = *rightIkTarget;
  // The wrist twists from -40 to -100 and again from -280 to -340. The switch at -190 drops the
  // angle from 60 to 0 without a visible jump, because beyond -150 point 4 has fully replaced this
  // base pose.
  rightHandAngle = s >= -190.f ? Mathf::clamp(-s - 40.f, 0.f, 60.f) : Mathf::clamp(-s - 280.f, 0.f, 60.f);
  setLocalPose(t, rightHandDefaulRot * E(-rightHandAngle, 0.5f * rightHandAngle),
               rightHandDefaultPos + Vector3{-0.0013f * rightHandAngle, 0.f, 0.f});
  // Slides from the rest pose to point 2 between 60 and 90; at 75 it is halfway.
  if (s > 60.f) moveTowards(t, t, *rightIkTarget2, s / 30.f - 2.f);
  setOpen("rightOpen", s > 60.f);
  if (s > 90.f) moveTowards(t, *rightIkTarget2, *rightIkTarget3, s / 30.f - 3.f);
  // Closes the hand in a fixed, tilted grip on point 3. Copying local values works because both
  // targets sit under the same IK parent.
  if (s > 110.f) {
    setOpen("rightOpen", false);
    const Transform& g3 = rightIkTarget3->transform();
    setLocalPose(t, g3.localRotation() * E(-60.f, 30.f), g3.localPosition() + Vector3{0.f, 0.f, 0.078f});
  }
  if (s < -110.f) {
    setOpen("rightOpen", true);
    // Blends from the pose so far, already 0.2 of the way at -110 and fully at point 4 by -150.
    moveTowards(t, t, *rightIkTarget4, -s / 50.f - 2.f);
  }
  // Goes on from point 4 to point 5, arriving at -200.
  if (s < -150.f) moveTowards(t, t, *rightIkTarget5, -s / 50.f - 3.f);
  if (s < -190.f) {
    setOpen("rightOpen", false);
    // Point 5 itself twists; the target above used its pose of the frame before.
    setLocalPose(*rightIkTarget5, rightHandDefaulRot5 * E(-rightHandAngle, 0.5f * rightHandAngle),
                 rightHandDefaultPos5 + Vector3{0.f, 0.f, -0.0016f * rightHandAngle});
  }
  // Unwinds the tilted grip. At 200 the angle is -60, giving the same tilt and 0.078 offset as the
  // block for s > 110, so nothing jumps; at 260 the hand rests at point 3's own pose.
  if (s > 200.f) {
    rightHandAngle = Mathf::clamp(s - 260.f, -60.f, 0.f);
    setLocalPose(t, rightHandDefaulRot3 * E(rightHandAngle, -0.5f * rightHandAngle),
                 rightHandDefaultPos3 + Vector3{0.f, 0.f, -0.0013f * rightHandAngle});
  }
}

// Mirrors rightHand: the steering ranges change sign, as do the sideways tilt and the x offset,
// while the pitch and z offsets keep theirs. A change to one hand's ranges usually needs its
// counterpart here.
void hands::leftHand() {
  const float s = steerangle;
  GameObject& t = *leftIkTarget;
  leftHandAngle = s <= 190.f ? Mathf::clamp(s - 40.f, 0.f, 60.f) : Mathf::clamp(s - 280.f, 0.f, 60.f);
  setLocalPose(t, leftHandDefaulRot * E(-leftHandAngle, -0.5f * leftHandAngle),
               leftHandDefaultPos + Vector3{0.0013f * leftHandAngle, 0.f, 0.f});
  if (s < -60.f) moveTowards(t, t, *leftIkTarget2, -s / 30.f - 2.f);
  setOpen("leftOpen", s < -60.f);
  if (s < -90.f) moveTowards(t, *leftIkTarget2, *leftIkTarget3, -s / 30.f - 3.f);
  if (s < -110.f) {
    setOpen("leftOpen", false);
    const Transform& g3 = leftIkTarget3->transform();
    setLocalPose(t, g3.localRotation() * E(-60.f, -30.f), g3.localPosition() + Vector3{0.f, 0.f, 0.078f});
  }
  if (s > 110.f) {
    setOpen("leftOpen", true);
    moveTowards(t, t, *leftIkTarget4, s / 50.f - 2.f);
  }
  if (s > 150.f) moveTowards(t, t, *leftIkTarget5, s / 50.f - 3.f);
  if (s > 190.f) {
    setOpen("leftOpen", false);
    setLocalPose(*leftIkTarget5, leftHandDefaulRot5 * E(-leftHandAngle, -0.5f * leftHandAngle),
                 leftHandDefaultPos5 + Vector3{0.f, 0.f, -0.0016f * leftHandAngle});
  }
  // Here the angle stays positive and falls from 60 at -200 to 0 at -260, so the signs in the pose
  // differ from the right hand's though the motion matches.
  if (s < -200.f) {
    leftHandAngle = Mathf::clamp(s + 260.f, 0.f, 60.f);
    setLocalPose(t, leftHandDefaulRot3 * E(-leftHandAngle, -0.5f * leftHandAngle),
                 leftHandDefaultPos3 + Vector3{0.f, 0.f, 0.0013f * leftHandAngle});
  }
}

// Reads the targets' world poses, so points on the steering wheel include its rotation. One weight
// per side serves the hand's position, its rotation and the elbow hint, so they fade together.
void hands::onAnimatorIK(int /*layer*/) {
  Animator* a = anim.get();
  if (idle_ || !a) return;
  a->setIKHintPositionWeight(AvatarIKHint::LeftElbow, ikWeightLeft1);
  a->setIKHintPosition(AvatarIKHint::LeftElbow, hintLeft->transform().position());
  a->setIKHintPositionWeight(AvatarIKHint::RightElbow, ikWeightRight1);
  a->setIKHintPosition(AvatarIKHint::RightElbow, hintRight->transform().position());
  a->setIKPositionWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
  a->setIKRotationWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
  a->setIKPosition(AvatarIKGoal::LeftHand, leftIkTarget->transform().position());
  a->setIKRotation(AvatarIKGoal::LeftHand, leftIkTarget->transform().rotation());
  a->setIKPositionWeight(AvatarIKGoal::RightHand, ikWeightRight1);
  a->setIKRotationWeight(AvatarIKGoal::RightHand, ikWeightRight1);
  a->setIKPosition(AvatarIKGoal::RightHand, rightIkTarget->transform().position());
  a->setIKRotation(AvatarIKGoal::RightHand, rightIkTarget->transform().rotation());
}

}  // namespace qz
