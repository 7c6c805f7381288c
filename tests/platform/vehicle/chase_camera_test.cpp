#include "platform/vehicle/chase_camera.h"

#include <gtest/gtest.h>

#include "platform/services/log.h"
#include "platform/vehicle/car_fixture.h"

namespace qz {
namespace {

using test::CarDrivingTest;
using ChaseCameraModes = test::TestWorld;

struct StepCase {
  const char* name;
  CameraMode from;
  std::vector<CameraMode> switchedOff;
  bool stunt;  // stuntView instead of nextMode
  CameraMode expected;
};

TEST_F(ChaseCameraModes, StepOverModesTheSceneSwitchedOff) {
  const StepCase cases[] = {
      {"next after TPS", CameraMode::TPS, {}, false, CameraMode::FPS},
      {"next wraps after TOP", CameraMode::TOP, {}, false, CameraMode::TPS},
      {"next skips off modes", CameraMode::TPS, {CameraMode::FPS, CameraMode::WHEEL}, false, CameraMode::FIXED},
      {"stunt view is the mode after WHEEL", CameraMode::TPS, {}, true, CameraMode::FIXED},
      {"stunt view skips an off FIXED", CameraMode::FPS, {CameraMode::FIXED}, true, CameraMode::CINEMATIC},
      {"stunt view with WHEEL itself off", CameraMode::TOP, {CameraMode::WHEEL}, true, CameraMode::FIXED},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
    for (CameraMode m : c.switchedOff) cam->settings(m).enabled = false;
    cam->cameraMode = c.from;
    if (c.stunt)
      cam->stuntView();
    else
      cam->nextMode();
    EXPECT_EQ(cam->cameraMode, c.expected);
  }
}

TEST_F(ChaseCameraModes, RefusesUnknownAndSwitchedOffModes) {
  auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  cam->TOP.enabled = false;
  LogCapture log;
  cam->setMode(7);
  cam->setMode(CameraMode::TOP);
  EXPECT_EQ(cam->cameraMode, CameraMode::TPS);
  EXPECT_EQ(log.count("ChaseCamera"), 2);
  cam->setMode(3);
  EXPECT_EQ(cam->cameraMode, CameraMode::FIXED);
}

TEST_F(CarDrivingTest, ChaseCameraFollowsWithinItsFieldOfViewLimits) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  run(1.f);
  EXPECT_EQ(cam->target(), car);  // the player car, unasked
  EXPECT_NEAR(cam->fieldOfView, cam->TPS.minimumFOV, 0.1f);
  // Behind the car and looking at it.
  const Vector3 toCar = car->transform().position() - cam->transform().position();
  EXPECT_LT(cam->transform().position().z, car->transform().position().z - 3.f);
  EXPECT_GT(Vector3::dot(cam->transform().forward(), toCar.normalized()), 0.95f);

  drive(6.f, 1.f);
  const float fast = cam->fieldOfView;
  EXPECT_GT(fast, cam->TPS.minimumFOV + 2.f);
  EXPECT_LE(fast, cam->TPS.maximumFOV);
  EXPECT_LT(Vector3::distance(cam->transform().position(), car->transform().position()), 12.f);

  // A minimum raised past the maximum (a jump's wide view) still wins.
  cam->TPS.minimumFOV = 90.f;
  run(2.f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 90.f);

  // FIXED holds its spot and keeps watching the car drive off.
  cam->setMode(CameraMode::FIXED);
  const Vector3 spot = cam->transform().position();
  run(2.f);
  EXPECT_TRUE(Vector3::approxEqual(cam->transform().position(), spot, 1e-4f));
  const Vector3 away = car->transform().position() - spot;
  EXPECT_GT(away.magnitude(), 20.f);
  EXPECT_GT(Vector3::dot(cam->transform().forward(), away.normalized()), 0.95f);
  EXPECT_GE(cam->fieldOfView, cam->FIXED.minimumFOV);
  EXPECT_LE(cam->fieldOfView, cam->FIXED.maximumFOV);
}

}  // namespace
}  // namespace qz
