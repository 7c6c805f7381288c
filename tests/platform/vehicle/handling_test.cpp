// How the car drives for a player on keys: controls that ramp, steering that neither locks
// into a slide nor scrubs the speed away, the stability assist, a gearbox the dashboard can
// show, revs that follow the wheels, grass, and a speed read-out that ignores a fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/input.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_fixture.h"
#include "platform/vehicle/dashboard_inputs.h"

namespace qz {
namespace {

using test::CarDrivingTest;

class HandlingTest : public CarDrivingTest {
 protected:
  // Full throttle until `kmh`; false when the car never gets there.
  bool speedUp(Car& car, float kmh) {
    Input::setAxis("Vertical", 1.f);
    for (int i = 0; i < 2000 && car.speed < kmh; ++i) run(kStep);
    return car.speed >= kmh;
  }
  // The accelerator as a cruise control would hold `kmh`.
  static void hold(const Car& car, float kmh) {
    const float error = kmh - car.speed;
    Input::setAxis("Vertical", error < -3.f ? -0.3f : Mathf::clamp(0.35f + 0.25f * error, 0.f, 1.f));
  }
  static float headingOf(const Car& car) {
    const Vector3 f = car.transform().forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  }
};

TEST_F(HandlingTest, KeysRampInAndOutAndTurnInMoreSlowlyAtSpeed) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(1.f);

  // The steering key at a standstill: part way after a tenth of a second, all the way soon after.
  Input::setAxis("Horizontal", 1.f);
  run(0.1f);
  const float afterTenth = car->steerInput;
  EXPECT_GT(afterTenth, 0.1f);
  EXPECT_LT(afterTenth, 0.6f);
  run(0.5f);
  EXPECT_FLOAT_EQ(car->steerInput, 1.f);
  // Let go: it comes back more quickly than it went.
  Input::setAxis("Horizontal", 0.f);
  run(0.1f);
  EXPECT_LT(car->steerInput, 1.f - afterTenth);
  run(0.2f);
  EXPECT_FLOAT_EQ(car->steerInput, 0.f);

  // The accelerator key: the pedal goes down over a few tenths, not at once.
  Input::setAxis("Vertical", 1.f);
  run(0.1f);
  EXPECT_GT(car->throttleInput, 0.1f);
  EXPECT_LT(car->throttleInput, 0.6f);
  run(0.4f);
  EXPECT_FLOAT_EQ(car->throttleInput, 1.f);

  // At speed the same key turns in more slowly.
  ASSERT_TRUE(speedUp(*car, 120.f));
  Input::setAxis("Horizontal", 1.f);
  run(0.1f);
  EXPECT_LT(car->steerInput, afterTenth * 0.8f);
  EXPECT_GT(car->steerInput, 0.f);
}

TEST_F(HandlingTest, SteeringUnderFullThrottleCostsOnlyWhatCorneringTakes) {
  // Full throttle from a standstill for 10 s, straight on and with the steering held: a held
  // steering used to keep the car at 2 to 30 km/h.
  struct Case {
    float steer, shareOfStraight;
  } cases[] = {{0.1f, 0.85f}, {0.5f, 0.6f}, {1.f, 0.12f}};
  float straight = 0.f;
  {
    Car* car = spawn();
    ASSERT_NE(car, nullptr);
    run(1.f);
    drive(10.f, 1.f);
    straight = car->speed;
    world.destroy(&car->gameObject());
    run(kStep);
  }
  ASSERT_GT(straight, 120.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steer);
    Car* car = spawn();
    ASSERT_NE(car, nullptr);
    run(1.f);
    float fastest = 0.f, fellBack = 0.f;
    Input::setAxis("Vertical", 1.f);
    Input::setAxis("Horizontal", c.steer);
    run(10.f, [&] {
      fastest = std::max(fastest, car->speed);
      fellBack = std::max(fellBack, fastest - car->speed);
    });
    EXPECT_GT(car->speed, straight * c.shareOfStraight);
    EXPECT_LT(fellBack, 5.f) << "the speed fell back from " << fastest;
    EXPECT_GT(car->transform().up().y, 0.9f);
    drive(0.f, 0.f);
    world.destroy(&car->gameObject());
    run(kStep);
  }
}

TEST_F(HandlingTest, FrontWheelsRollRoundOneCentreAndShareTheCornering) {
  // The root of the steering that braked the car: both front wheels at the same angle asked for
  // two different turns, and with tyres that grip until they slide, each pushed against the
  // other at its full grip, and of two wheels on one axle the first took all the cornering.
  // Steered so that each rolls round the same centre, and sharing by load, neither is
  // squeezed to its limit while the other idles.
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(1.f);
  Input::setAxis("Horizontal", 0.3f);
  run(3.f, [&] { hold(*car, 30.f); });
  WheelHit left, right;
  const CarWheel* fl = nullptr;
  const CarWheel* fr = nullptr;
  for (const CarWheel& w : car->wheels)
    if (w.steer) (car->transform().inverseTransformPoint(w.wheel->transform().position()).x < 0.f ? fl : fr) = &w;
  ASSERT_TRUE(fl && fr);
  ASSERT_TRUE(fl->wheel->getGroundHit(left) && fr->wheel->getGroundHit(right));
  EXPECT_GT(left.sidewaysSlip * right.sidewaysSlip, 0.f) << left.sidewaysSlip << " vs " << right.sidewaysSlip;
  EXPECT_NEAR(left.sidewaysSlip, right.sidewaysSlip, 0.2f * std::fabs(left.sidewaysSlip));
  EXPECT_LT(std::fabs(left.sidewaysSlip), fl->wheel->sidewaysFriction.extremumSlip * 0.6f) << "far from the limit";
  EXPECT_GT(fr->wheel->steerAngle, fl->wheel->steerAngle) << "the inner (right) wheel turns more";
  EXPECT_NEAR(car->speed, 30.f, 3.f);
}

TEST_F(HandlingTest, FullLockTurnsAsHardAsTheTyresHoldAndFallsWithSpeed) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(1.f);
  const float standstill = car->currentSteerAngle();
  float previousLock = standstill;
  for (float kmh : {50.f, 100.f}) {
    SCOPED_TRACE(kmh);
    ASSERT_TRUE(speedUp(*car, kmh));
    const float lock = car->currentSteerAngle();
    EXPECT_LT(lock, previousLock);
    previousLock = lock;
    // Full lock with the speed held: the mean sideways acceleration of the last two seconds.
    Input::setAxis("Horizontal", 1.f);
    Vector3 last = car->rigid->velocity();
    float sum = 0.f, t = 0.f;
    int n = 0;
    run(5.f, [&] {
      hold(*car, kmh);
      const Vector3 v = car->rigid->velocity();
      const Vector3 a = (v - last) / kStep;
      last = v;
      if ((t += kStep) < 3.f) return;
      const Vector3 dir = Vector3{v.x, 0.f, v.z}.normalized();
      const Vector3 flat{a.x, 0.f, a.z};
      sum += (flat - dir * Vector3::dot(flat, dir)).magnitude() / 9.81f;
      ++n;
    });
    ASSERT_GT(n, 0);
    EXPECT_GT(sum / float(n), 0.8f);
    EXPECT_LT(sum / float(n), 1.3f) << "more than tyres give";
    EXPECT_NEAR(car->speed, kmh, 5.f);
    EXPECT_GT(car->transform().up().y, 0.9f);
    Input::setAxis("Horizontal", 0.f);
    run(2.f, [&] { hold(*car, kmh); });
  }
}

TEST_F(HandlingTest, StabilityAssistCatchesATailThatSwingsOut) {
  // At 90 km/h the tail is knocked out (a yaw rate of 1.5 rad/s), the driver holding the
  // accelerator and the wheel straight: with the assist the car is straight again, without it
  // the car spins on.
  struct Case {
    bool esp;
    float worstTurn;  // degrees the heading swings at most
  } cases[] = {{true, 60.f}, {false, 1e9f}};
  float turnedWith = 0.f, turnedWithout = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.esp);
    Car* car = spawn();
    ASSERT_NE(car, nullptr);
    car->espEnabled = c.esp;
    run(1.f);
    ASSERT_TRUE(speedUp(*car, 90.f));
    const float before = headingOf(*car);
    car->rigid->setAngularVelocity(car->transform().up() * 1.5f);
    float worst = 0.f;
    run(4.f, [&] { worst = std::max(worst, std::fabs(Mathf::deltaAngle(before, headingOf(*car)))); });
    EXPECT_LT(worst, c.worstTurn);
    (c.esp ? turnedWith : turnedWithout) = worst;
    if (c.esp) {
      EXPECT_LT(std::fabs(car->rigid->angularVelocity().y), 0.2f);
      EXPECT_GT(car->speed, 40.f);
    }
    drive(0.f, 0.f);
    world.destroy(&car->gameObject());
    run(kStep);
  }
  EXPECT_GT(turnedWithout, turnedWith * 1.5f);
}

TEST_F(HandlingTest, TheGearEngagedIsWhatTheDashboardGetsAndTheRevsFollowTheWheels) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  auto* dash = world.createObject("Dashboard")->addComponent<DashboardInputs>();
  run(1.f);
  EXPECT_TRUE(dash->NGear);

  float radius = 0.f;
  for (const CarWheel& w : car->wheels) radius = std::max(radius, w.drive ? w.wheel->radius : 0.f);
  int highest = 0, shifts = 0, last = 0, neutralFrames = 0, revsOff = 0;
  Input::setAxis("Vertical", 1.f);
  run(25.f, [&] {
    if (car->speed < 1.f) return;
    neutralFrames += dash->NGear || dash->changingGear;
    EXPECT_EQ(dash->Gear, car->currentGear);
    highest = std::max(highest, car->currentGear);
    if (car->currentGear != last) ++shifts;
    last = car->currentGear;
    // Past pulling away, the engine turns at the wheels' speed through the gear engaged.
    if (car->speed < 25.f) return;
    const float wheelRpm = car->forwardSpeed() / 3.6f / radius * 60.f / (2.f * Mathf::PI);
    const float expected = wheelRpm * car->gearRatios[size_t(car->currentGear)] * car->finalDriveRatio;
    if (std::fabs(car->engineRPM - expected) > expected * 0.1f) ++revsOff;
  });
  EXPECT_GE(highest, 3);
  EXPECT_GE(shifts, 3);
  EXPECT_EQ(neutralFrames, 0) << "a moving car in drive is never in neutral";
  // The revs take a few steps to meet the next gear after each shift, and no more.
  EXPECT_LE(revsOff, 8 * shifts) << "steps with the revs more than 10 % off the wheels'";

  // A gearbox set to open its clutch for each shift says so, and drives nothing meanwhile.
  Car* slow = spawn({8.f, 0.3f, 0.f});
  ASSERT_NE(slow, nullptr);
  slow->gearShiftingTime = 0.3f;
  dash->car = slow;
  int shifting = 0;
  run(1.f);
  Input::setAxis("Vertical", 1.f);
  run(12.f, [&] {
    if (!slow->changingGear) return;
    ++shifting;
    EXPECT_TRUE(dash->changingGear);
    EXPECT_FLOAT_EQ(slow->throttleInput, 0.f);
  });
  EXPECT_GT(shifting, 10);
}

TEST_F(HandlingTest, GrassSlowsTheCarWithoutStallingIt) {
  // A grass strip beside the road, its top just above the road's.
  GameObject* grass = world.createObject("Grass");
  grass->transform().setPosition({200.f, -0.24f, 0.f});
  grass->addComponent<BoxCollider>()->size = {200.f, 0.52f, 3000.f};
  Car* onRoad = spawn({-200.f, 0.3f, -1400.f});
  Car* onGrass = spawn({200.f, 0.35f, -1400.f});
  ASSERT_TRUE(onRoad && onGrass);
  ASSERT_NE(onRoad->roadLayers, 0) << "the car template names its road layers";
  run(1.f);

  // Each car driven alone: full throttle for 12 s, steering a little for the last three.
  auto run12 = [&](Car& car, float& lowestAfter25, float& rpmAt25) {
    car.canControl = true;
    lowestAfter25 = 1e9f;
    rpmAt25 = 0.f;
    float t = 0.f;
    Input::setAxis("Vertical", 1.f);
    Input::setAxis("Horizontal", 0.f);
    run(12.f, [&] {
      t += kStep;
      if (t > 9.f) Input::setAxis("Horizontal", 0.3f);
      if (car.speed >= 25.f && rpmAt25 == 0.f) rpmAt25 = car.engineRPM;
      if (rpmAt25 > 0.f) lowestAfter25 = std::min(lowestAfter25, car.speed);
    });
    drive(0.f, 0.f);
    car.canControl = false;
  };
  onGrass->canControl = false;
  float roadLowest = 0.f, roadRpm = 0.f, grassLowest = 0.f, grassRpm = 0.f;
  run12(*onRoad, roadLowest, roadRpm);
  const float roadSpeed = onRoad->speed;
  run12(*onGrass, grassLowest, grassRpm);
  const float grassSpeed = onGrass->speed;
  EXPECT_TRUE(onGrass->offRoad);
  EXPECT_FALSE(onRoad->offRoad);
  EXPECT_LT(grassSpeed, roadSpeed - 5.f) << "grass slows it";
  EXPECT_GT(grassSpeed, roadSpeed * 0.6f) << "but does not stop it";
  EXPECT_GE(grassLowest, 25.f) << "once at 25 km/h it never fell back";
  EXPECT_GT(grassRpm, onGrass->minEngineRPM * 2.f);
}

TEST_F(HandlingTest, SpeedReadOutIgnoresAFall) {
  Car* car = spawn({0.f, 300.f, 0.f});
  ASSERT_NE(car, nullptr);
  car->rigid->setVelocity({0.f, 0.f, 10.f});  // 36 km/h along the ground when it goes over
  float highest = 0.f;
  run(5.f, [&] { highest = std::max(highest, car->speed); });
  EXPECT_LT(car->rigid->velocity().y * 3.6f, -150.f) << "it is falling fast";
  EXPECT_LT(highest, 37.f);
}

}  // namespace
}  // namespace qz
