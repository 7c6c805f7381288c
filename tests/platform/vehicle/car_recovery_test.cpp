/*
 * Exercises putting the player's car back on a road after it has left the map, lies on its roof or
 * is reset on request. The fixture builds a small map with two crossing roads, and each test
 * places the car somewhere awkward, lets time pass and checks where it ends up. The recoveries
 * counter tells whether and how often the car was moved. Automatic recovery needs simulated time
 * to pass first, while resetPlayerCar acts at once.
 */
#include "platform/vehicle/car_recovery.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_fixture.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {
namespace {

// A small map in place of the fixture's endless road: grass 200 m across with a road along Z
// through its middle and one along X at z = 80, both 12 m wide; nothing beyond the grass.
class CarRecoveryTest : public test::CarDrivingTest {
 protected:
  // The base set-up must come first: it loads the project that the layer lookup relies on, and it
  // makes the endless ground that is removed here.
  void SetUp() override {
    CarDrivingTest::SetUp();
    world.destroy(world.find("Ground"));
    road_ = LayerMask::nameToLayer("Road");
    // The grass tops out at y = 0 and the roads at -0.24 + 0.26 = 0.02, so a wheel over a road
    // touches the road and not the grass beneath.
    box("Grass", {0.f, -0.5f, 0.f}, {200.f, 1.f, 200.f}, 0);
    box("RoadZ", {0.f, -0.24f, 0.f}, {12.f, 0.52f, 200.f}, road_);
    box("RoadX", {0.f, -0.24f, 80.f}, {200.f, 0.52f, 12.f}, road_);
    world.createObject("Vehicles")->addComponent<VehicleSceneManager>();
    recovery_ = world.createObject("Recovery")->addComponent<CarRecovery>();
    recovery_->roadLayers = 1 << road_;
    run(kStep);
  }
  void box(const char* name, Vector3 at, Vector3 size, int layer) {
    GameObject* o = world.createObject(name);
    o->setLayer(layer);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
  }
  // The player's car, settled on the road along Z.
  Car* settledCar() {
    Car* car = spawn({0.f, 0.3f, 20.f});
    if (car) run(1.f);
    return car;
  }
  static void put(Car& car, Vector3 at, Vector3 euler) {
    car.placeAt(at, Quaternion::euler(euler.x, euler.y, euler.z));
  }
  // One wheel in the air or on another layer is enough to fail this.
  bool onRoad(const Car& car) const {
    for (const CarWheel& w : car.wheels) {
      WheelHit hit;
      if (!w.wheel->getGroundHit(hit) || hit.collider->gameObject().layer() != road_) return false;
    }
    return true;
  }
  // Degrees from 0 up to 360, with 0 along +Z and 90 along +X.
  static float heading(const Car& car) {
    return Mathf::repeat(std::atan2(car.transform().forward().x, car.transform().forward().z) * Mathf::Rad2Deg, 360.f);
  }

  int road_ = 0;
  CarRecovery* recovery_ = nullptr;
};

TEST_F(CarRecoveryTest, ACarOverTheVoidIsPutBackOnTheNearestRoadAsItWas) {
  Car* car = settledCar();
  ASSERT_NE(car, nullptr);
  car->fuelTank = 63.f;
  car->NoS = 41.f;
  // Past the grass's east edge, nose north, going 80 km/h: the road along X is the nearest.
  put(*car, {150.f, 2.f, 60.f}, {0.f, 10.f, 0.f});
  car->rigid->setVelocity({0.f, 0.f, 22.f});
  run(0.3f);
  EXPECT_EQ(recovery_->recoveries, 0) << "not before it has been over the void a moment";
  run(0.5f);
  ASSERT_EQ(recovery_->recoveries, 1);
  run(1.f);
  const Vector3 p = car->transform().position();
  // From x = 150 the east end of the road along X, at x = 100, is about 50 m away, while the road
  // along Z is over 140 m off.
  EXPECT_NEAR(p.x, 100.f - recovery_->edgeInset, 1.f) << "at the road's near end, a little inside";
  EXPECT_NEAR(p.z, 80.f, 6.f - recovery_->edgeInset + 0.1f);
  EXPECT_TRUE(onRoad(*car));
  EXPECT_GT(car->transform().up().y, 0.99f);
  // The nose pointed at 10 degrees. The road runs at 90 and 270, which are 80 and 100 degrees
  // away, so 90 is chosen.
  EXPECT_LT(std::fabs(Mathf::deltaAngle(heading(*car), 90.f)), 1.f) << "along the road";
  EXPECT_LT(car->speed, 1.f);
  EXPECT_NEAR(car->fuelTank, 63.f, 0.2f);
  EXPECT_GE(car->NoS, 41.f) << "the nitro it had, refilling as ever";
  // About 1.8 s have passed since the nitro was set, so the refill must stay below two seconds'
  // worth.
  EXPECT_LT(car->NoS, 41.f + 2.f * car->nosRegeneration);
  EXPECT_EQ(recovery_->recoveries, 1) << "once";
}

TEST_F(CarRecoveryTest, ACarOnItsRoofIsRightedWhereItLiesOnceItHasStopped) {
  Car* car = settledCar();
  ASSERT_NE(car, nullptr);
  put(*car, {2.f, 1.2f, 20.f}, {0.f, 170.f, 180.f});
  run(1.f);
  EXPECT_LT(car->transform().up().y, 0.f);
  EXPECT_EQ(recovery_->recoveries, 0) << "a moment on its roof is not yet stuck";
  run(2.f);
  ASSERT_EQ(recovery_->recoveries, 1);
  run(1.f);
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_TRUE(onRoad(*car));
  EXPECT_LT(Vector3::distance(car->transform().position(), {2.f, 0.f, 20.f}), 7.f) << "where it lay";
  // 170 degrees is nearer to 180 than to 0, the two ways along this road.
  EXPECT_LT(std::fabs(Mathf::deltaAngle(heading(*car), 180.f)), 1.f) << "along the road, the way it pointed";
}

TEST_F(CarRecoveryTest, TheResetButtonDoesItAtOnceAndTheCameraSnapsBehind) {
  auto* cam = world.createObject("Camera")->addComponent<ChaseCamera>();
  Car* car = settledCar();
  ASSERT_NE(car, nullptr);
  put(*car, {-40.f, 0.8f, 30.f}, {0.f, 0.f, 90.f});  // on its side on the grass
  run(0.2f);
  ASSERT_TRUE(recovery_->resetPlayerCar());
  run(kStep);
  EXPECT_EQ(recovery_->recoveries, 1);
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_LT(std::fabs(car->transform().position().x), 6.f) << "on the road along Z";
  // The car has just jumped more than 30 m and a single frame has passed, so a camera that merely
  // followed smoothly would still be far away.
  EXPECT_LT(Vector3::distance(cam->transform().position(), car->transform().position()), 8.f);
}

TEST_F(CarRecoveryTest, ASpotTakenByAnotherCarIsPassedOver) {
  Car* car = spawn({0.f, 0.3f, 20.f});
  Car* parked = spawn({-3.5f, 0.3f, -97.5f});
  ASSERT_TRUE(car && parked);
  parked->canControl = false;
  // With two cars in the world the player's one is named explicitly, so recovery acts on the right
  // car.
  VehicleSceneManager::instance()->setActivePlayerVehicle(car);
  run(1.f);
  // Over the void past the south end of the road along Z, where the parked car stands: not on
  // top of it, and not past the road's end either.
  put(*car, {-40.f, 2.f, -150.f}, {0.f, 0.f, 0.f});
  run(1.f);
  ASSERT_EQ(recovery_->recoveries, 1);
  run(1.f);
  // The corner of the road nearest to the car is around (-6, -100), right beside the parked car,
  // so the chosen spot must be further along.
  EXPECT_GT(Vector3::distance(car->transform().position(), parked->transform().position()), 4.5f);
  EXPECT_TRUE(onRoad(*car));
  EXPECT_TRUE(onRoad(*parked));
}

TEST_F(CarRecoveryTest, WithoutRoadsItRefusesAndSaysSo) {
  Car* car = settledCar();
  ASSERT_NE(car, nullptr);
  recovery_->roadLayers = 0;
  LogCapture log;
  // The message is expected, so the log is muted for this one call; the capture still receives it.
  Log::setMuted(true);
  EXPECT_FALSE(recovery_->resetPlayerCar());
  Log::setMuted(false);
  EXPECT_TRUE(log.contains("CarRecovery: no road"));
  EXPECT_EQ(recovery_->recoveries, 0);
}

}  // namespace
}  // namespace qz
