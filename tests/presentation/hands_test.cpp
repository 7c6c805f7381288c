// The driver's hands on the wheel of the real car template: the grips through the wheel angle,
// the open-hand flags, the IK pass pulling the hands there, and the body per camera view.
#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/render_data/renderer.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/hands.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

void expectNearAt(int line, const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  SCOPED_TRACE(line);
  EXPECT_NEAR((a - b).magnitude(), 0.f, tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                              << b.y << ", " << b.z << ")";
}

#define expectNear(...) expectNearAt(__LINE__, __VA_ARGS__)

class HandsTest : public TestWorld {
 protected:
  void SetUp() override {
    loadProject();
    addSystem<AnimationSystem>();
    carObject = spawn("Car_Sport");
    ASSERT_TRUE(carObject);
    car = carObject->getComponent<Car>();
    driver = component<hands>("/Car_Sport/Interior/Driver");
    animator = component<Animator>("/Car_Sport/Interior/Driver");
    ASSERT_TRUE(car && driver && animator);
    // The steering is set by hand below: the car itself stays out of it.
    car->setEnabled(false);
    frames(1);
  }
  // The wheel turned to `s` degrees, the car's wheel following as the car would turn it.
  void steer(float s, int n = 2) {
    car->steerInput = s / 340.f;
    car->SteeringWheel->transform().setLocalRotation(wheelRest * Quaternion::euler(0, 0, -s));
    frames(n);
  }
  Transform& point(const char* path) { return object(path)->transform(); }
  Vector3 at(const char* path) { return point(path).position(); }
  // A point's rest place under the turned wheel, shifted by `localShift` in the IK frame.
  Vector3 onWheel(const Vector3& restLocal, const Vector3& localShift = {}) {
    return point("/Car_Sport/Interior/SteeringWheel/IK").transformPoint(restLocal + localShift);
  }

  static constexpr const char* kRight = "/Car_Sport/Interior/SteeringWheel/IK/IKTargetRight";
  static constexpr const char* kLeft = "/Car_Sport/Interior/SteeringWheel/IK/IKTargetLeft";
  static constexpr const char* kRight2 = "/Car_Sport/Interior/Hands/IKTarget2 Right ";
  static constexpr const char* kLeft4 = "/Car_Sport/Interior/Hands/IKTarget4 Left";
  static constexpr const char* kLeft5 = "/Car_Sport/Interior/SteeringWheel/IK/IKTargetLeft5";
  static constexpr const char* kRight5 = "/Car_Sport/Interior/SteeringWheel/IK/IKTargetRight5";
  static constexpr const char* kRight4 = "/Car_Sport/Interior/Hands/IKTarget4 Right";

  GameObject* carObject = nullptr;
  Car* car = nullptr;
  hands* driver = nullptr;
  Animator* animator = nullptr;
  Quaternion wheelRest = Quaternion::euler(-20, 0, 0);
};

TEST_F(HandsTest, FindsTheRigAndRecordsTheRestGrips) {
  EXPECT_EQ(driver->carController.get(), car);
  ASSERT_TRUE(driver->rightIkTarget2 && driver->hintLeft && driver->hintRight && driver->leftIkTarget5);
  EXPECT_EQ(driver->rightIkTarget2->name(), "IKTarget2 Right ");
  expectNear(driver->rightHandDefaultPos, {0.156f, 0.09f, -0.03f});
  expectNear(driver->leftHandDefaultPos5, {0.177f, -0.031f, -0.03f});
  EXPECT_TRUE(driver->skinnedRenderer);
}

TEST_F(HandsTest, GripsAndOpenFlagsThroughTheWheelAngle) {
  const Vector3 r1 = driver->rightHandDefaultPos, l1 = driver->leftHandDefaultPos;
  const Vector3 r3 = driver->rightHandDefaultPos3, l3 = driver->leftHandDefaultPos3;
  const Vector3 r5 = driver->rightHandDefaultPos5, l5 = driver->leftHandDefaultPos5;
  struct Case {
    float s;
    float rightAngle, leftAngle;
    bool rightOpen, leftOpen;
  };
  const Case cases[] = {
      {0.f, 0.f, 0.f, false, false},      // at rest
      {75.f, 0.f, 35.f, true, false},     // right hand half-way to point 2
      {120.f, 0.f, 60.f, false, true},    // right on point 3, left on its way to point 4
      {170.f, 0.f, 60.f, false, true},    // half of full lock: left between points 4 and 5
      {340.f, 0.f, 60.f, false, false},   // full lock: left on point 5, right back on grip 3
      {-170.f, 60.f, 0.f, true, false},   // the mirror: right between points 4 and 5
      {-340.f, 60.f, 0.f, false, false},  // full lock the other way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    steer(c.s);
    EXPECT_FLOAT_EQ(driver->steerangle, c.s);
    EXPECT_FLOAT_EQ(driver->rightHandAngle, c.rightAngle);
    EXPECT_FLOAT_EQ(driver->leftHandAngle, c.leftAngle);
    EXPECT_EQ(animator->getBool("rightOpen"), c.rightOpen);
    EXPECT_EQ(animator->getBool("leftOpen"), c.leftOpen);
  }
  const Vector3 z78{0, 0, 0.078f};
  steer(0.f);
  expectNear(at(kRight), onWheel(r1));
  expectNear(at(kLeft), onWheel(l1));
  steer(75.f);
  expectNear(at(kRight), Vector3::lerp(onWheel(r1), at(kRight2), 0.5f));
  steer(120.f);
  expectNear(at(kRight), onWheel(r3, z78));
  const Vector3 leftTwisted = onWheel(l1, {0.0013f * 60.f, 0, 0});
  expectNear(at(kLeft), Vector3::lerp(leftTwisted, at(kLeft4), 120.f / 50.f - 2.f));
  steer(170.f);
  // Point 5 keeps the twist the full-lock case above gave it.
  expectNear(at(kLeft), Vector3::lerp(at(kLeft4), at(kLeft5), 0.4f));
  steer(340.f);
  expectNear(at(kRight), onWheel(r3));  // grip 3 untwisted
  // Point 5 itself twists by 60 and the left hand sits on it.
  expectNear(at(kLeft), onWheel(l5, {0, 0, -0.0016f * 60.f}));
  steer(-170.f);
  expectNear(at(kRight), Vector3::lerp(at(kRight4), at(kRight5), 0.4f));
  expectNear(at(kLeft), onWheel(l3, z78));
  steer(-340.f);
  expectNear(at(kRight), onWheel(r5, {0, 0, -0.0016f * 60.f}));
  expectNear(at(kLeft), onWheel(l3));
}

TEST_F(HandsTest, SteeringBeyondFullLockIsHeld) {
  steer(340.f);
  const Vector3 left = at(kLeft), right = at(kRight);
  car->steerInput = 1.6f;  // the wheel itself stays at full lock
  frames(2);
  EXPECT_FLOAT_EQ(driver->steerangle, 340.f);
  expectNear(at(kLeft), left);
  expectNear(at(kRight), right);
}

TEST_F(HandsTest, TheIKPassPutsTheHandsOnTheTargets) {
  for (float s : {0.f, 75.f, 170.f, -250.f}) {
    SCOPED_TRACE(s);
    steer(s);
    Transform* leftHand = animator->getBoneTransform(HumanBodyBones::LeftHand);
    Transform* rightHand = animator->getBoneTransform(HumanBodyBones::RightHand);
    ASSERT_TRUE(leftHand && rightHand);
    expectNear(leftHand->position(), at(kLeft), 0.01f);
    expectNear(rightHand->position(), at(kRight), 0.01f);
    // The elbow bends to its hint's side of the shoulder-to-hand line.
    const Vector3 shoulder = animator->getBoneTransform(HumanBodyBones::LeftUpperArm)->position();
    const Vector3 elbow = animator->getBoneTransform(HumanBodyBones::LeftLowerArm)->position();
    const Vector3 line = (leftHand->position() - shoulder).normalized();
    const Vector3 hintSide = Vector3::projectOnPlane(driver->hintLeft->transform().position() - shoulder, line);
    EXPECT_GT(Vector3::dot(Vector3::projectOnPlane(elbow - shoulder, line), hintSide), 0.f);
  }
}

TEST_F(HandsTest, TheBodyIsDrawnOnlyInTheFirstPersonView) {
  SkinnedMeshRenderer* body = driver->skinnedRenderer.get();
  ASSERT_TRUE(body);
  // No chase camera: the body follows whether the car is driven.
  car->canControl = false;
  frames(1);
  EXPECT_FALSE(body->enabled());
  car->canControl = true;
  frames(1);
  EXPECT_TRUE(body->enabled());

  ChaseCamera* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  driver->carCamera = cam;
  for (bool controlled : {true, false})
    for (CameraMode mode : {CameraMode::TPS, CameraMode::FPS, CameraMode::WHEEL, CameraMode::FIXED,
                            CameraMode::CINEMATIC, CameraMode::TOP}) {
      SCOPED_TRACE(int(mode));
      car->canControl = controlled;
      cam->cameraMode = mode;
      frames(1);
      EXPECT_EQ(body->enabled(), mode == CameraMode::FPS);
    }
}

class HandsWithoutRigTest : public TestWorld {};

TEST_F(HandsWithoutRigTest, ACarWithoutTheRigLeavesTheDriverStillWithOneLogLine) {
  LogCapture log;
  GameObject* carObject = world.createObject("Bare");
  Car* car = carObject->addComponent<Car>();
  car->setEnabled(false);
  GameObject* wheel = world.createObject("SteeringWheel");
  wheel->transform().setParent(&carObject->transform());
  car->SteeringWheel = wheel;
  GameObject* model = world.createObject("Driver");
  model->transform().setParent(&carObject->transform());
  model->addComponent<Animator>();
  hands* h = model->addComponent<hands>();
  car->steerInput = 1.f;
  frames(5);
  EXPECT_EQ(log.count("has no steering-wheel rig"), 1);
  EXPECT_FALSE(h->rightIkTarget);
  EXPECT_FLOAT_EQ(h->steerangle, 0.f);

  GameObject* loose = world.createObject("LooseDriver");
  loose->addComponent<hands>();
  frames(3);
  EXPECT_EQ(log.count("is in no car"), 1);
}

}  // namespace
}  // namespace qz::test
