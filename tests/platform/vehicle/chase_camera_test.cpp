/*
 * Drives a simulated car and checks what a ChaseCamera makes of it: which mode it is in, where it
 * stands and how wide its view is. The mode tests need no car and call the camera directly. The
 * driving tests spawn a car, add the camera, run the world until both have settled, and then
 * drive, turn or move the car and compare. Sizes in pixels come from onScreen, which projects the
 * car's box through a Camera on the same object as the ChaseCamera, so the tests that use it build
 * their camera with camera().
 */
#include "platform/vehicle/chase_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render_data/camera.h"
#include "platform/services/log.h"
#include "platform/ui/screen.h"
#include "platform/vehicle/car_fixture.h"

namespace qz {
namespace {

using test::CarDrivingTest;
using ChaseCameraModes = test::TestWorld;

struct StepCase {
  const char* name;
  CameraMode from;
  // Modes disabled on the camera before the step is taken; empty leaves the settings as they come.
  std::vector<CameraMode> switchedOff;
  bool stunt;  // stuntView instead of nextMode
  CameraMode expected;
};

TEST_F(ChaseCameraModes, StepOverModesTheSceneSwitchedOff) {
  // Together the cases pin the order TPS, FPS, WHEEL, FIXED, CINEMATIC, with TOP last before the
  // wrap to TPS. From TPS with FPS and WHEEL off, nextMode passes over both and lands on FIXED.
  // stuntView ignores the current mode and starts from WHEEL, whether WHEEL is enabled or not.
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
    // A new camera for each case, so modes switched off in one do not carry over: the fifth case
    // turns FIXED off and the sixth expects to land on it.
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
  // Capturing starts after the camera is built, so the count below covers just the two refused
  // calls.
  LogCapture log;
  // 7 names no mode and TOP is switched off. Both calls must leave the mode at its initial TPS and
  // log one line each.
  cam->setMode(7);
  cam->setMode(CameraMode::TOP);
  EXPECT_EQ(cam->cameraMode, CameraMode::TPS);
  EXPECT_EQ(log.count("ChaseCamera"), 2);
  // The same call with a number that does name an enabled mode: 3 is FIXED.
  cam->setMode(3);
  EXPECT_EQ(cam->cameraMode, CameraMode::FIXED);
}

TEST_F(CarDrivingTest, ChaseCameraFollowsWithinItsFieldOfViewLimits) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  // A second at rest lets the car settle on its wheels and the camera take its place before
  // anything is measured.
  run(1.f);
  EXPECT_EQ(cam->target(), car);  // the player car, unasked
  EXPECT_NEAR(cam->fieldOfView, cam->TPS.minimumFOV, 0.1f);
  // Behind the car and looking at it.
  const Vector3 toCar = car->transform().position() - cam->transform().position();
  // The spawned car faces +z, so behind it means a smaller z.
  EXPECT_LT(cam->transform().position().z, car->transform().position().z - 3.f);
  // A dot product of 0.95 between unit vectors allows about 18 degrees between the view direction
  // and the car.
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
  // Taken after the switch and before the next step, so this is the place FIXED has to keep while
  // the car moves on.
  const Vector3 spot = cam->transform().position();
  run(2.f);
  EXPECT_TRUE(Vector3::approxEqual(cam->transform().position(), spot, 1e-4f));
  const Vector3 away = car->transform().position() - spot;
  EXPECT_GT(away.magnitude(), 20.f);
  EXPECT_GT(Vector3::dot(cam->transform().forward(), away.normalized()), 0.95f);
  // The minimum raised to 90 belongs to TPS; FIXED is held to its own pair of limits.
  EXPECT_GE(cam->fieldOfView, cam->FIXED.minimumFOV);
  EXPECT_LE(cam->fieldOfView, cam->FIXED.maximumFOV);
}

// The car's box as the chase camera shows it on a 1280x720 screen: width and height in pixels.
Vector2 onScreen(const ChaseCamera& chase, const Car& car) {
  // The ChaseCamera keeps its field of view in its own member, so it is copied to the Camera
  // before projecting; otherwise the box would be measured at whatever angle the Camera had. The
  // Camera must sit on the same object and the car must carry a BoxCollider.
  auto* cam = chase.getComponent<Camera>();
  cam->fieldOfView = chase.fieldOfView;
  const auto* box = car.getComponent<BoxCollider>();
  // The extremes start inverted, so the first projected corner replaces all four.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  // The three low bits of i choose the signs of x, y and z, which visits the eight corners once
  // each. For i = 5 the corner is +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vector3 h = box->size * 0.5f;
    const Vector3 corner = box->center + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    const Vector3 p = cam->worldToScreenPoint(car.transform().transformPoint(corner));
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x1 - x0, y1 - y0};
}

// Adds a fixed screen size to the car fixture, since pixel measurements depend on it, and a camera
// object that onScreen can project through.
class ChaseCameraDrivingTest : public CarDrivingTest {
 protected:
  void SetUp() override {
    CarDrivingTest::SetUp();
    Screen::setSize(1280, 720);
  }
  void TearDown() override {
    // The screen size is static state, so it is put back before the base fixture goes, or later
    // tests would inherit 1280x720.
    Screen::reset();
    CarDrivingTest::TearDown();
  }
  ChaseCamera* camera() {
    GameObject* o = world.createObject("Camera");
    o->addComponent<Camera>();
    return o->addComponent<ChaseCamera>();
  }
};

TEST_F(ChaseCameraDrivingTest, CarKeepsItsSizeOnScreenAtAnySpeedAndTheViewLeansOut) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  ChaseCamera* cam = camera();
  run(1.5f);
  const Vector2 rest = onScreen(*cam, *car);
  const float restFov = cam->fieldOfView;
  // The ratios below divide by the size at rest, so a car that is hardly in view must stop the
  // test here.
  ASSERT_GT(rest.x, 100.f);
  Input::setAxis("Vertical", 1.f);
  float worst = 0.f;
  run(20.f, [&] {
    const Vector2 now = onScreen(*cam, *car);
    // Keeps the largest relative change in width or height seen so far. A width going from 200 to
    // 230 pixels gives |230 / 200 - 1| = 0.15, within the 0.2 allowed.
    worst = std::max({worst, std::fabs(now.x / rest.x - 1.f), std::fabs(now.y / rest.y - 1.f)});
  });
  // Without this a car that barely moved would pass the size check trivially.
  ASSERT_GT(car->speed, 180.f);
  EXPECT_LT(worst, 0.2f) << "the car's size on screen changed by " << worst * 100.f << " %";
  // Fast, the view is wider and the car a little smaller than at rest.
  const Vector2 fast = onScreen(*cam, *car);
  EXPECT_GT(cam->fieldOfView, restFov + 5.f);
  EXPECT_LT(fast.y, rest.y * 0.97f);
}

TEST_F(ChaseCameraDrivingTest, ComesInFrontOfAWallBehindTheCar) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  GameObject* wall = world.createObject("Wall");
  wall->transform().setPosition({0.f, 3.f, -4.f});  // its face 3.5 m behind the car's origin
  wall->addComponent<BoxCollider>()->size = {20.f, 6.f, 1.f};
  ChaseCamera* cam = camera();
  run(1.f);
  const Vector3 p = cam->transform().position();
  // The camera has to stand off the face at z = -3.5 by about its collision radius; the factor 0.9
  // leaves a tenth of the radius as slack.
  EXPECT_GT(p.z, -3.5f + cam->collisionRadius * 0.9f) << "in front of the wall";
  EXPECT_LT(p.z, car->transform().position().z) << "still behind the car";
  // The mask leaves out the car's own layer and triggers are ignored, so a hit would mean the
  // camera is inside some other solid.
  EXPECT_FALSE(PhysicsWorld::of(world)->checkSphere(p, 0.05f, ~(1 << car->gameObject().layer()),
                                                     QueryTriggerInteraction::Ignore));
  // Driven away from the wall, it goes back out to its distance.
  drive(3.f, 1.f);
  EXPECT_GT(Vector3::distance(cam->transform().position(), car->transform().position()), 5.f);
}

TEST_F(ChaseCameraDrivingTest, SwingsRoundAfterASpinAndSnapsBehindACarPutElsewhere) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  ChaseCamera* cam = camera();
  run(1.f);
  // Heading in degrees about the vertical: 0 along +z and 90 along +x.
  auto yawOf = [](const Transform& t) { return std::atan2(t.forward().x, t.forward().z) * Mathf::Rad2Deg; };

  // The car turned round where it stands, as a crash would: the view follows it round smoothly.
  car->placeAt(car->transform().position(), Quaternion::euler(0.f, 90.f, 0.f));
  // After a single step the view must have started to turn, by more than 0.5 degrees, yet have
  // covered less than 20 of the 90, which rules out a snap.
  run(kStep);
  const float firstFrame = std::fabs(Mathf::deltaAngle(0.f, yawOf(cam->transform())));
  EXPECT_LT(firstFrame, 20.f);
  EXPECT_GT(firstFrame, 0.5f);
  run(2.f);
  // deltaAngle takes the short way round, so the comparison does not depend on how the yaw is
  // wrapped.
  EXPECT_NEAR(Mathf::deltaAngle(yawOf(cam->transform()), 90.f), 0.f, 3.f);

  // Put back somewhere else far away: behind it at once.
  car->placeAt({300.f, 0.5f, 300.f}, Quaternion::identity());
  // One step has to be enough here. The car jumped more than 400 m, so a camera that eased across
  // would still be far outside the 8 m allowed.
  run(kStep);
  EXPECT_LT(Vector3::distance(cam->transform().position(), car->transform().position()), 8.f);
  EXPECT_LT(cam->transform().position().z, car->transform().position().z - 3.f);
}

}  // namespace
}  // namespace qz
