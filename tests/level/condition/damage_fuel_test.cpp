/*
 * Checks the life of the fuel tank. Running dry stops the engine, makes the body kinematic and
 * opens the refill panel, and each way of getting fuel back has to undo that freeze: the
 * dashboard's refill, the pickup and a completed mission. The tests write fuelTank directly and
 * then run a few steps, because the empty tank is noticed by the running scene and not by the
 * assignment.
 */
#include "level/condition/FuelLogics.h"

#include <gtest/gtest.h>

#include "ads/AdMediation_Handler.h"
#include "ads/TimerScriptAD.h"
#include "car_condition_fixture.h"
#include "level/condition/car_condition_rules.h"
#include "level/condition/refilling.h"
#include "platform/services/ad_network_sim.h"

namespace qz::test {
namespace {

using Fuel = CarConditionFixture;

TEST_F(Fuel, DrivingEmptiesTheTankWhichFreezesTheCarOnceUntilRefilled) {
  car->fuelTank = 0.05f;
  Input::setAxis("Vertical", 1.f);
  ASSERT_TRUE(runUntil([&] { return active(refillPanel); }, 10.f)) << "the tank never ran dry";
  EXPECT_FLOAT_EQ(car->fuelTank, 0.f);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_TRUE(car->rigid->isKinematic());
  EXPECT_FLOAT_EQ(find("Dashboard/Gauges/FuelGauge/Fill")->getComponent<Image>()->fillAmount(), 0.f);

  // Handled once: closing the panel by other means does not bring it back.
  refillPanel->setActive(false);
  run(0.2f);
  EXPECT_FALSE(active(refillPanel));

  dashboard->RefillTank();
  EXPECT_FLOAT_EQ(car->fuelTank, kFullTank);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_FALSE(car->rigid->isKinematic());
  // The throttle axis set at the start is still held, so the car must pull away again with no new
  // input.
  run(1.f);
  EXPECT_GT(car->speed, 5.f) << "the refilled car drives on";

  // Ready for the next empty tank.
  car->fuelTank = 0.f;
  run(0.1f);
  EXPECT_TRUE(active(refillPanel));
  EXPECT_TRUE(car->rigid->isKinematic());
}

TEST_F(Fuel, RefillPanelShowsTheFreeButtonAfterFourSecondsAndTellsTheTimer) {
  auto* timer = world.createObject("AdTimer")->addComponent<TimerScriptAD>();
  timer->myFloat = 10.f;
  car->fuelTank = 0.f;
  run(0.1f);
  ASSERT_TRUE(active(refillPanel));
  EXPECT_TRUE(timer->panelActive);
  GameObject* freeButton = find("RefillPanel/Continue");
  EXPECT_FALSE(active(freeButton));
  // The panel opened within the 0.1 s before, so this reaches at most 3.9 s, and the next 0.4 s
  // carries it past the four-second mark.
  run(3.8f);
  EXPECT_FALSE(active(freeButton));
  run(0.4f);
  EXPECT_TRUE(active(freeButton));
  EXPECT_TRUE(find("RefillPanel/Progress")->getComponent<refilling>()->oneTime);

  dashboard->ReFillCoins();
  EXPECT_FALSE(active(refillPanel));
  EXPECT_FLOAT_EQ(car->fuelTank, kFullTank);
  EXPECT_FALSE(timer->panelActive);
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f) << "checkInterstitial resets a low countdown";
}

TEST_F(Fuel, PickupTopsUpRestartsAndReturnsAfterFifteenSeconds) {
  // The can adds 40 when the tank holds 100 or less, and the sum is not cut back to 100: 100 gives
  // 140. At 101 nothing is added, yet the can is still taken and the engine still restarts.
  struct Case {
    float before, after;
  } cases[] = {{95.f, 135.f}, {100.f, 140.f}, {101.f, 101.f}, {0.f, 40.f}};
    for (const Case& c : cases) {
    GameObject* pickup = spawn("FuelPickup", {0.f, 0.f, 30.f});
    ASSERT_NE(pickup, nullptr);
    run(0.1f);
    car->fuelTank = c.before;
    car->stopEngine();
    car->rigid->setIsKinematic(true);
    // Drive through it: the trigger is the physics world's.
    car->rigid->setIsKinematic(false);
    car->rigid->setPosition({0.f, car->rigid->position().y, 29.f});
    run(0.1f);
    EXPECT_FALSE(pickup->activeSelf()) << "taken with " << c.before;
    EXPECT_NEAR(car->fuelTank, c.after, 0.01f) << "taken with " << c.before;
    EXPECT_TRUE(car->engineRunning);
    EXPECT_FALSE(car->rigid->isKinematic());
    car->rigid->setPosition({0.f, car->rigid->position().y, 0.f});  // out of the can's way
    run(14.6f);  // 14.7 s after the take
    EXPECT_FALSE(pickup->activeSelf());
    run(0.4f);
    EXPECT_TRUE(pickup->activeSelf());
    world.destroy(pickup);
    run(0.1f);
  }
}

TEST_F(Fuel, PickupSpinsHalfATurnPerSecondAtTheDefaultSpeed) {
  GameObject* pickup = spawn("FuelPickup", {50.f, 0.f, 50.f});
  ASSERT_NE(pickup, nullptr);
  run(0.5f);
  // 45 degrees after half a second means 90 degrees a second.
  EXPECT_NEAR(pickup->transform().eulerAngles().y, 45.f, 0.5f);
}

TEST_F(Fuel, PhoneMissionsTopUpALowTank) {
  // Starting a mission adds 20 and ending one adds 10, but only below 50: 49.9 becomes 69.9 or
  // 59.9, while exactly 50 stays as it is.
  struct Case {
    float fuel, afterStart, afterEnd;
  } cases[] = {{45.f, 65.f, 55.f}, {50.f, 50.f, 50.f}, {49.9f, 69.9f, 59.9f}, {0.f, 20.f, 10.f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(fuelAfterMissionStart(c.fuel), c.afterStart) << c.fuel;
    EXPECT_FLOAT_EQ(fuelAfterMissionEnd(c.fuel), c.afterEnd) << c.fuel;
  }
  car->fuelTank = 45.f;
  dashboard->startMission();
  EXPECT_TRUE(dashboard->missionStart);
  EXPECT_NEAR(car->fuelTank, 65.f, 0.01f);

  // Completing a mission also frees a car that ran dry during it.
  car->fuelTank = 0.f;
  // Gives the scene time to notice the empty tank, so that the mission's end has a frozen car to
  // free.
  run(0.1f);
  ASSERT_TRUE(car->rigid->isKinematic());
  dashboard->missionCompleted();
  EXPECT_FALSE(dashboard->missionStart);
  EXPECT_FLOAT_EQ(car->fuelTank, 10.f);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_FALSE(car->rigid->isKinematic());
}

}  // namespace
}  // namespace qz::test
