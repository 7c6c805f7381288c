/*
 * Drives the sports car template through the physics and checks how it behaves: pulling away,
 * gears, braking, reversing, drifting, fuel and nitro. Later tests put other drivers in charge of
 * the same car: the AI on closed and open routes, a recorded replay, and the on-screen controls.
 * Most of them let the car settle, set the input axes and run the simulation, often sampling it
 * after each frame. Axes and keys keep their values until changed, so a plain run continues with
 * the last input given.
 */
#include "platform/vehicle/car.h"

#include <gtest/gtest.h>

#include "platform/vehicle/car_fixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car_ai.h"
#include "platform/vehicle/car_exhaust.h"
#include "platform/vehicle/dashboard_inputs.h"
#include "platform/vehicle/hud_button.h"
#include "platform/vehicle/input_recorder.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {
namespace {

using test::CarDrivingTest;

TEST_F(CarDrivingTest, TemplateBuildsADrivableCar) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  EXPECT_NE(car->rigid.get(), nullptr);
  EXPECT_NE(car->getComponent<BoxCollider>(), nullptr);
  ASSERT_EQ(car->wheels.size(), 4u);
  int driven = 0, steered = 0, rear = 0;
  for (const CarWheel& w : car->wheels) {
    EXPECT_NE(w.wheel.get(), nullptr);
    // The flags are bools added up as 0 or 1, which counts the wheels of each kind.
    driven += w.drive;
    steered += w.steer;
    rear += w.rear;
  }
  EXPECT_EQ(driven, 2);
  EXPECT_EQ(steered, 2);
  EXPECT_EQ(rear, 2);
  auto* exhaust = car->gameObject().getComponentInChildren<CarExhaust>();
  ASSERT_NE(exhaust, nullptr);
  EXPECT_EQ(exhaust->car(), car);
  EXPECT_EQ(car->gameObject().layer(), 6);

  // It settles on its wheels, idling in neutral with the exhaust running.
  run(1.5f);
  EXPECT_NEAR(car->speed, 0.f, 0.5f);
  EXPECT_GT(car->transform().up().y, 0.99f);
  for (const CarWheel& w : car->wheels) EXPECT_TRUE(w.wheel->isGrounded());
  EXPECT_TRUE(car->NGear);
  // Idle is allowed to wander by 50 rpm around the engine's minimum.
  EXPECT_NEAR(car->engineRPM, car->minEngineRPM, 50.f);
  EXPECT_TRUE(exhaust->isPlaying);
}

TEST_F(CarDrivingTest, AcceleratesThroughTheGearsUpToTopSpeedAndNoMore) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  // Setting the limit here makes the bounds below independent of the template's own top speed.
  car->maxSpeed = 120.f;
  run(1.f);

  drive(3.f, 1.f);
  const float after3s = car->speed;
  EXPECT_GT(after3s, 35.f);
  EXPECT_GT(car->transform().position().z, 10.f);  // forwards

  float highest = 0.f;
  int highestGear = 0;
  // The maximum is taken over the frames because a brief overshoot would not show in the speed at
  // the end.
  run(30.f, [&] {
    highest = std::max(highest, car->speed);
    highestGear = std::max(highestGear, car->currentGear);
  });
  EXPECT_GT(highestGear, 1);
  EXPECT_LE(highest, car->maxSpeed + 0.5f);
  // With a limit of 120 the car must end above 116 km/h, and no sampled frame may exceed 120.5.
  EXPECT_GT(car->speed, car->maxSpeed - 4.f);
  EXPECT_LE(car->engineRPM, car->maxEngineRPM);
  // Straight on: the heading stays within a degree of where it started.
  const Vector3 f = car->transform().forward();
  EXPECT_LT(std::fabs(std::atan2(f.x, f.z)) * Mathf::Rad2Deg, 1.f);
}

TEST_F(CarDrivingTest, BrakesToAStopWithinTheTyresGripWithoutReversingOnTheWay) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(1.f);
  Input::setAxis("Vertical", 1.f);
  // The frame count caps the wait at 1000 * 0.02 = 20 s, so a car that never reaches 80 km/h fails
  // the check below instead of hanging the test.
  for (int i = 0; i < 1000 && car->speed < 80.f; ++i) run(kStep);
  ASSERT_GE(car->speed, 80.f);
  // Speed is in km/h and the distances below are in metres, so 80 km/h becomes about 22.2 m/s.
  const float v0 = car->speed / 3.6f;
  const float startZ = car->transform().position().z;

  // A negative time means that the car has not stopped yet.
  float stoppedAfter = -1.f, t = 0.f, stoppedAt = 0.f;
  bool reversedWhileMoving = false;
  Input::setAxis("Vertical", -1.f);
  run(6.f, [&] {
    t += kStep;
    // Direction may turn negative once the car has stopped, so just the frames before that, at
    // more than 3 km/h, count as a fault.
    reversedWhileMoving = reversedWhileMoving || (car->direction < 0 && stoppedAfter < 0.f && car->speed > 3.f);
    // The first frame below 1 km/h is kept. The brake stays held and will reverse the car
    // afterwards, so a position read at the end would be wrong.
    if (stoppedAfter < 0.f && car->speed < 1.f) {
      stoppedAfter = t;
      stoppedAt = car->transform().position().z;
    }
  });
  ASSERT_GT(stoppedAfter, 0.f) << "still at " << car->speed << " km/h";
  EXPECT_FALSE(reversedWhileMoving);
  EXPECT_TRUE(car->absEnabled);
  // Between 0.6 g (a poor brake) and 1.2 g (more than the tyres can give) on average.
  const float distance = stoppedAt - startZ;
  // Stopping distance is v² / (2a). From 22.2 m/s it comes to about 42 m at 0.6 g and 21 m at 1.2
  // g, and the measured distance must lie between the two.
  EXPECT_LT(distance, v0 * v0 / (2.f * 0.6f * 9.81f));
  EXPECT_GT(distance, v0 * v0 / (2.f * 1.2f * 9.81f));
  EXPECT_NEAR(car->transform().position().x, 0.f, 1.f);  // in a straight line
}

TEST_F(CarDrivingTest, BrakeHeldAtAStandstillReversesUpToTheReverseLimit) {
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  auto* dash = world.createObject("Dashboard")->addComponent<DashboardInputs>();
  run(1.f);

  float fastestBack = 0.f;
  Input::setAxis("Vertical", -1.f);
  // Forward speed is signed, so the fastest reversing is the lowest value seen.
  run(12.f, [&] { fastestBack = std::min(fastestBack, car->forwardSpeed()); });
  EXPECT_EQ(car->direction, -1);
  EXPECT_EQ(dash->direction, -1);
  EXPECT_LT(car->transform().position().z, -10.f);
  EXPECT_LT(fastestBack, -25.f);
  EXPECT_GE(fastestBack, -car->maxReverseSpeed - 0.5f);

  // The accelerator stops it and takes it forwards again.
  drive(6.f, 1.f);
  // Six seconds of throttle must be enough both to stop the backward roll and to pull away.
  EXPECT_EQ(car->direction, 1);
  EXPECT_GT(car->forwardSpeed(), 10.f);
}

// One turn to try: the steering and handbrake applied at speed, and whether the drift flag should
// come on.
struct DriftCase {
  const char* name;
  float steer;
  bool handbrake;
  bool drifts;
};

class CarDriftTest : public CarDrivingTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(CarDriftTest, DriftFlagFollowsTheRearWheelsSliding) {
  const DriftCase& c = GetParam();
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(1.f);
  bool driftedOnTheWayUp = false;
  Input::setAxis("Vertical", 1.f);
  // Accelerating in a straight line must not raise the flag, or the result after the turn would
  // mean nothing.
  run(5.f, [&] { driftedOnTheWayUp = driftedOnTheWayUp || car->drifting; });
  EXPECT_FALSE(driftedOnTheWayUp);
  ASSERT_GT(car->speed, 60.f);

  bool drifted = false;
  // The handbrake turn is made off the throttle, while the straight run keeps accelerating.
  Input::setAxis("Vertical", c.handbrake ? 0.f : 1.f);
  Input::setAxis("Horizontal", c.steer);
  Input::setKey("space", c.handbrake);
  // One frame with the flag set is enough, since a slide may be over before the two seconds are.
  run(2.f, [&] { drifted = drifted || car->drifting; });
  EXPECT_EQ(drifted, c.drifts);
  EXPECT_GT(car->transform().up().y, 0.7f);  // still on its wheels
}

// The last argument puts each case's name into the test's name, where GoogleTest accepts just
// letters, digits and underscores; names with spaces would not work here.
INSTANTIATE_TEST_SUITE_P(Turns, CarDriftTest,
                         ::testing::Values(DriftCase{"StraightOn", 0.f, false, false},
                                           DriftCase{"HandbrakeTurn", 1.f, true, true}),
                         [](const ::testing::TestParamInfo<DriftCase>& p) { return std::string(p.param.name); });

TEST_F(CarDrivingTest, AnEmptyTankStopsTheEngineAndTheCar) {
  Car* thirsty = spawn({0.f, 0.3f, 0.f});
  ASSERT_NE(thirsty, nullptr);
  run(1.f);
  thirsty->fuelTank = 0.45f;
  // At 0.2 a second, 0.45 lasts about 2.25 s at full load: the engine still runs after the first 2
  // s and is dry well within the next 4.
  thirsty->fuelConsumption = 0.2f;

  drive(2.f, 1.f);
  ASSERT_TRUE(thirsty->engineRunning);  // 2 s at full load leaves a little
  run(4.f);
  EXPECT_FALSE(thirsty->engineRunning);
  // Compared exactly, because the tank must stop at zero and not go slightly negative.
  EXPECT_EQ(thirsty->fuelTank, 0.f);
  EXPECT_FALSE(thirsty->startEngine());

  // The accelerator does nothing now: the car rolls to a stop and stays there.
  run(25.f);
  EXPECT_LT(thirsty->speed, 1.f);
  const float stoppedAt = thirsty->transform().position().z;
  run(3.f);
  EXPECT_NEAR(thirsty->transform().position().z, stoppedAt, 0.05f);

  // Refuelled, it starts and drives again.
  thirsty->fuelTank = 100.f;
  // Fuel alone does not restart the engine; it has to be started again. The throttle is still held
  // from before, so the car then pulls away by itself.
  EXPECT_TRUE(thirsty->startEngine());
  run(3.f);
  EXPECT_GT(thirsty->speed, 30.f);
}

// A rounded rectangle of waypoints, 140 × 80 m, driven anticlockwise seen from above.
std::vector<Vector3> loopRoute() {
  return {{0, 0, 0},    {0, 0, 60},   {15, 0, 75},  {55, 0, 75},  {70, 0, 60},  {70, 0, 0},
          {55, 0, -15}, {15, 0, -15}, {0, 0, 0.5f}};
}

TEST_F(CarDrivingTest, AIDriverLapsAClosedRouteInOrder) {
  GameObject* route = world.createObject("Route");
  auto* container = route->addComponent<WaypointContainer>();
  container->closed = true;
  const std::vector<Vector3> points = loopRoute();
  // The ninth point lies half a metre from the first and is left out, because the container closes
  // the loop itself. That leaves eight.
  for (size_t i = 0; i + 1 < points.size(); ++i)  // the last point only closes the drawing
    world.createObject("WP" + std::to_string(i), &route->transform())->transform().setPosition(points[i]);
  // The waypoints were added just as children of the route, so this count shows that the container
  // finds them there.
  const int n = container->count();
  ASSERT_EQ(n, 8);

  Car* car = spawn({0.f, 0.3f, 5.f});
  ASSERT_NE(car, nullptr);
  auto* ai = car->getComponent<CarAI>();
  ASSERT_NE(ai, nullptr);
  ai->targetSpeed = 70.f;
  ai->setWaypointContainer(container);
  ai->setEnabled(true);

  std::vector<int> reached;
  std::vector<float> closest(size_t(n), 1e9f);
  int last = -1;
  run(90.f, [&] {
    const Vector3 p = car->transform().position();
    for (int i = 0; i < n; ++i) {
      // Distance is measured on the ground plane, so the height of the car's origin above the
      // waypoints does not count.
      const Vector3 d = container->points()[size_t(i)] - p;
      closest[size_t(i)] = std::min(closest[size_t(i)], std::sqrt(d.x * d.x + d.z * d.z));
    }
    // The target is noted when it changes, which turns many frames into a list of waypoints in the
    // order the driver aimed at them.
    if (ai->currentWaypoint != last) {
      reached.push_back(ai->currentWaypoint);
      last = ai->currentWaypoint;
    }
  });
  // Two full rounds of eight make 16 entries. The loop below then requires each to be the
  // successor of the one before, with 7 followed by 0, so a skipped or repeated waypoint fails.
  ASSERT_GE(reached.size(), size_t(2 * n));
  for (size_t i = 1; i < reached.size(); ++i) EXPECT_EQ(reached[i], (reached[i - 1] + 1) % n) << "at " << i;
  EXPECT_GE(ai->lap, 2);
  // The driver may cut a corner, but by no more than twice the distance at which it moves on to
  // the next waypoint.
  for (int i = 0; i < n; ++i) EXPECT_LT(closest[size_t(i)], 2.f * ai->nextWaypointDistance) << "waypoint " << i;
  EXPECT_GT(car->transform().up().y, 0.9f);
}

TEST_F(CarDrivingTest, AIDriverStopsAtTheEndOfAnOpenRoute) {
  GameObject* route = world.createObject("FinishRoute");
  auto* container = route->addComponent<WaypointContainer>();
  container->closed = false;
  for (const Vector3& p : {Vector3{0, 0, 30}, Vector3{10, 0, 70}, Vector3{10, 0, 110}}) {
    GameObject* wp = world.createObject("WP", &route->transform());
    wp->transform().setPosition(p);
    // Here the waypoints are listed explicitly, where the closed route left them to be found as
    // children.
    container->waypoints.push_back(wp);
  }
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  auto* ai = car->getComponent<CarAI>();
  ai->targetSpeed = 60.f;
  ai->waypointsContainer = container;  // set as a scene or the finish trigger would
  ai->setEnabled(true);
  float fastest = 0.f;
  run(25.f, [&] { fastest = std::max(fastest, car->speed); });
  EXPECT_TRUE(ai->finished);
  EXPECT_EQ(ai->waypointsPassed, 3);
  EXPECT_GT(fastest, 40.f);
  EXPECT_LE(fastest, ai->targetSpeed + 3.f);
  EXPECT_LT(car->speed, 1.f);
  EXPECT_EQ(car->direction, 1);  // stopped, not reversing away
  const Vector3 end = car->transform().position();
  // The last waypoint is at z = 110, so the car may stop up to 10 m short of it or 40 m beyond.
  EXPECT_GT(end.z, 100.f);
  EXPECT_LT(end.z, 150.f);
}

TEST_F(CarDrivingTest, ReplayDrivesTheRecordedPathAgain) {
  auto* manager = world.createObject("Vehicles")->addComponent<VehicleSceneManager>();
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  // The manager has picked the car up as the player's without being told; recording and playback
  // below act on that car.
  ASSERT_EQ(manager->activePlayerVehicle.get(), car);
  run(1.f);

  // Where the car is after each recorded frame, then after the same frame of the replay.
  manager->toggleRecording();
  ASSERT_EQ(manager->recordMode, RecordMode::Recording);
  auto* recorder = car->getComponent<InputRecorder>();
  ASSERT_NE(recorder, nullptr);
  std::vector<Vector3> recorded;
  auto record = [&] { recorded.push_back(car->transform().position()); };
  // Zero seconds sets the axes without simulating a frame, so the recorder and the position list
  // stay the same length.
  drive(0.f, 1.f);
  run(3.f, record);
  Input::setAxis("Horizontal", 0.6f);
  run(2.f, record);
  Input::setAxis("Horizontal", -0.4f);
  Input::setAxis("Vertical", -0.5f);
  run(2.f, record);
  manager->toggleRecording();
  EXPECT_EQ(manager->recordMode, RecordMode::Neither);
  ASSERT_EQ(recorder->frames().size(), recorded.size());
  // 3 + 2 + 2 seconds at 0.02 s a frame make 350 frames.
  EXPECT_EQ(recorded.size(), size_t(std::lround(7.f / kStep)));

  // The player's devices now say something else entirely; the replay must not listen.
  drive(2.f, 1.f, -1.f);
  manager->togglePlayback();
  ASSERT_EQ(manager->recordMode, RecordMode::Playing);
  // Starting playback moves the car back at once, before another frame has run.
  EXPECT_LT(Vector3::distance(car->transform().position(), recorded.front()), 0.5f);  // back at the start
  std::vector<Vector3> replayed(recorded.size());
  int fed = 0;
  // Half a second longer than the recording, so that the replay can reach its end and release the
  // car.
  run(7.5f, [&] {
    const int frame = recorder->playhead();
    // The playhead counts the frames already fed, so frame 1 belongs at index 0. A position is
    // stored just when the count has advanced, which leaves out frames where nothing was fed.
    if (frame > fed && frame <= int(replayed.size())) replayed[size_t(frame - 1)] = car->transform().position();
    fed = frame;
  });
  EXPECT_EQ(fed, int(recorded.size()));  // played to the end, then let go
  EXPECT_FALSE(recorder->playing());
  EXPECT_EQ(manager->recordMode, RecordMode::Neither);
  float worst = 0.f;
  for (size_t i = 0; i < recorded.size(); ++i) worst = std::max(worst, Vector3::distance(recorded[i], replayed[i]));
  // The worst frame is compared, not the last, so a path that strays and returns still fails.
  EXPECT_LT(worst, 0.25f) << "worst " << worst;
  EXPECT_GT(Vector3::distance(recorded.front(), recorded.back()), 20.f);  // a path worth comparing
}

TEST_F(CarDrivingTest, OnlyThePlayerCarListensAndASpawnedCarStaysParked) {
  auto* manager = world.createObject("Vehicles")->addComponent<VehicleSceneManager>();
  Car* player = spawn({0.f, 0.3f, 0.f});
  ASSERT_NE(player, nullptr);
  Car* parked = manager->spawnCar(*assets().templateAsset("Car_Sport"), {6.f, 0.3f, 0.f}, Quaternion::identity());
  ASSERT_NE(parked, nullptr);
  // A car spawned by the manager starts without control and does not take over the player's role.
  EXPECT_FALSE(parked->canControl);
  EXPECT_EQ(manager->activePlayerVehicle.get(), player);
  EXPECT_EQ(VehicleSceneManager::playerCar(), player);

  run(1.f);
  drive(3.f, 1.f);
  EXPECT_GT(player->speed, 30.f);
  EXPECT_LT(parked->speed, 0.5f);
  EXPECT_TRUE(parked->parkingBrake);

  // The game hands the player the other car.
  parked->canControl = true;
  manager->setActivePlayerVehicle(parked);
  drive(3.f, 1.f);
  EXPECT_GT(parked->speed, 30.f);
  EXPECT_FALSE(parked->parkingBrake);

  // Destroying the player car hands the role back to the other controllable car.
  world.destroy(&parked->gameObject());
  // The role passes on while the simulation runs, so a few frames are needed before checking it.
  run(0.1f);
  EXPECT_EQ(manager->activePlayerVehicle.get(), player);
}

TEST_F(CarDrivingTest, NitroPullsHarderUntilItRunsOutAndLightsTheExhaust) {
  auto* manager = world.createObject("Vehicles")->addComponent<VehicleSceneManager>();
  Car* plain = spawn({-5.f, 0.3f, 0.f});
  Car* boosted = spawn({5.f, 0.3f, 0.f});
  ASSERT_TRUE(plain && boosted);
  auto* exhaust = boosted->gameObject().getComponentInChildren<CarExhaust>();
  ASSERT_NE(exhaust, nullptr);
  GameObject* air = exhaust->AirEffect.get();
  ASSERT_NE(air, nullptr);
  run(1.f);

  // The same run twice, the second car with the nitro switched on for its last three seconds.
  manager->setActivePlayerVehicle(plain);
  drive(8.f, 1.f);
  // Read before the throttle is released, at the end of 8 s of acceleration. The other car also
  // gets 8 s, 5 without nitro and 3 with it.
  const float without = plain->speed;
  Input::setAxis("Vertical", 0.f);
  manager->setActivePlayerVehicle(boosted);
  drive(5.f, 1.f);
  EXPECT_FALSE(exhaust->flameActive);
  EXPECT_FALSE(air->activeSelf());
  Input::setKey("n", true);
  bool flamed = false, airShown = false;
  // The flame and the air effect are remembered if seen in any frame, as either may be off in the
  // last one.
  run(3.f, [&] {
    flamed = flamed || exhaust->flameActive;
    airShown = airShown || air->activeSelf();
  });
  EXPECT_GT(boosted->speed, without + 5.f);
  // The tank starts at 100 and should have lost three seconds of consumption.
  EXPECT_NEAR(boosted->NoS, 100.f - 3.f * boosted->nosConsumption, 2.f);
  EXPECT_TRUE(flamed);
  EXPECT_TRUE(airShown);

  // Burnt out: the switch goes off by itself and the amount creeps back while it is off.
  run(3.f);
  // The key is still down here, so the nitro has gone off because it ran out and not because it
  // was released.
  EXPECT_FALSE(boosted->nosActive);
  EXPECT_FALSE(exhaust->flameActive);
  EXPECT_FALSE(air->activeSelf());
  Input::setKey("n", false);
  // The amount is read after the key is released, so the next two seconds contain refilling alone.
  const float refilled = boosted->NoS;
  run(2.f);
  EXPECT_NEAR(boosted->NoS - refilled, 2.f * boosted->nosRegeneration, 0.5f);
}

// One gesture on one control under a chosen scheme, with the steering and throttle the car should
// read from it.
struct SchemeCase {
  const char* name;
  MobileController scheme;
  HudButtonType control;
  Vector2 drag;      // pointer travel on the control (pixels)
  float steer;       // what the car should take from it
  float throttle;
};

// Each scheme's own control steers; the same gesture on another scheme's control does not.
TEST_F(CarDrivingTest, OnScreenControlsFollowTheChosenScheme) {
  const SchemeCase cases[] = {
      {"touch: the right button", MobileController::TouchScreen, HudButtonType::Right, {0, 0}, 1.f, 0.f},
      {"wheel: dragged half way right", MobileController::SteeringWheel, HudButtonType::SteeringWheel, {60, 0}, 0.5f, 0.f},
      {"joystick: up and left", MobileController::Joystick, HudButtonType::Joystick, {-60, 60}, -0.5f, 0.5f},
      {"wheel control under the touch scheme", MobileController::TouchScreen, HudButtonType::SteeringWheel, {60, 0}, 0.f, 0.f},
  };
  Car* car = spawn();
  ASSERT_NE(car, nullptr);
  run(0.5f);
  GameObject* hud = world.createObject("Hud");
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are one shared instance, so the scheme chosen here holds until it is next set.
    VehicleSettings::instance().mobileController = c.scheme;
    auto* control = world.createObject("Control", &hud->transform())->addComponent<HudButton>();
    control->buttonType = c.control;
    // A drag of 120 pixels is full deflection, so 60 pixels give 0.5; the joystick dragged by
    // (-60, 60) gives -0.5 steer and 0.5 throttle.
    control->dragRange = 120.f;
    control->pointerPressed({100.f, 100.f});
    control->pointerDragged(Vector2{100.f, 100.f} + c.drag);
    run(kStep);
    EXPECT_NEAR(car->inputs().steer, c.steer, 1e-4f);
    EXPECT_NEAR(car->inputs().throttle, c.throttle, 1e-4f);
    control->pointerClicked();  // let go
    // The control is removed and a frame run so that its input cannot leak into the next case.
    world.destroy(&control->gameObject());
    run(kStep);
  }
  // Gyro: the device's sideways tilt steers.
  VehicleSettings::instance().mobileController = MobileController::Gyro;
  Input::setAcceleration(-0.25f, 0.f, -1.f);
  run(kStep);
  // The tilt is divided by the sensitivity, so a larger setting means less steering for the same
  // tilt; the sign is kept.
  EXPECT_NEAR(car->inputs().steer, -0.25f / VehicleSettings::instance().gyroSensitivity, 1e-4f);
}

}  // namespace
}  // namespace qz
