// Getting out of a car, into a parked car and back into one's own car, and the abandoned-car rule.
#include <gtest/gtest.h>

#include "level/switch/switch_fixture.h"

namespace qz::test {
namespace {

class SwitchWalking : public SwitchFixture {
 protected:
  // Taken from the fixture's own car, whichever car the manager has active, so it must not be used
  // once that car has been destroyed.
  GameObject* spawnPoint() const { return carObject->getComponent<controllerCar>()->characterSpawnObject.get(); }
  checkActive& countdownOf(GameObject* o) const { return *o->getComponent<checkActive>(); }
};

TEST_F(SwitchWalking, LeavingParksTheCarAndStandsTheCharacterUprightBesideIt) {
  // A car on a slope: the character still stands upright, facing the car's heading.
  spawnPoint()->transform().setRotation(Quaternion::euler(20.f, 75.f, 10.f));
  gm->characterControllerActivated();

  EXPECT_TRUE(Vector3::distance(walker->transform().position(), spawnPoint()->transform().position()) < 1e-4f);
  // Of the spawn point's pitch of 20, heading of 75 and roll of 10, the character takes on just
  // the 75.
  const Vector3 e = walker->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0.f, 1e-3f);
  EXPECT_NEAR(e.z, 0.f, 1e-3f);
  EXPECT_NEAR(e.y, 75.f, 1e-3f);
  EXPECT_TRUE(active(walker) && active(walkerCamera) && active(dog));
  EXPECT_FALSE(active(vksCamera) || active(vksCanvas));
  EXPECT_TRUE(kinematic(*carObject));
  EXPECT_FALSE(car->engineRunning);
  EXPECT_TRUE(countdownOf(carObject).countStart);
  EXPECT_EQ(gm->controller.get(), carObject->getComponent<controllerCar>());
  EXPECT_EQ(analyticsRecorder().count("CharacterController_Activated"), 1);
}

TEST_F(SwitchWalking, AFreeRoamStartLeavesTheCarThePlayerDrives) {
  // With no active car set, leaving has to find the player's car itself and record it in
  // activatedCar.
  gm->activatedCar.reset();
  gm->characterControllerActivated();
  EXPECT_EQ(gm->activatedCar.get(), carObject);
  EXPECT_TRUE(active(walker));
  EXPECT_TRUE(kinematic(*carObject));
}

TEST_F(SwitchWalking, EnteringAParkedCarDrivesACopyInItsPlace) {
  gm->characterControllerActivated();
  // staticCar is what entering works from; the next test leaves it unset and nothing changes.
  gm->staticCar = parked;
  // Shown by hand, so that finding it hidden at the end proves something.
  carBtn->setActive(true);
  gm->characterControllerDeactivated();

  GameObject* copy = gm->activatedCar.get();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, carObject);
  EXPECT_EQ(parkedShell->playerController.get(), copy);
  EXPECT_TRUE(Vector3::distance(copy->transform().position(), parked->transform().position()) < 1e-4f);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90.f, 1e-3f);
  // The parked original is hidden, not reused: the car driven is a separate object at its
  // position, with its heading of 90 degrees.
  EXPECT_FALSE(active(parked));
  Car* copyCar = copy->getComponent<Car>();
  EXPECT_EQ(chase->target(), copyCar);
  EXPECT_EQ(VehicleSceneManager::playerCar(), copyCar);
  EXPECT_FALSE(kinematic(*copy));
  EXPECT_TRUE(copyCar->engineRunning);
  EXPECT_FALSE(countdownOf(copy).countStart);
  // The copy's exhaust has to point at the scene's air effect and at the chase camera that now
  // follows the copy.
  CarExhaust* exhaust = copy->getComponent<controllerCar>()->carExhausts.at(0).get();
  ASSERT_NE(exhaust, nullptr);
  EXPECT_EQ(exhaust->AirEffect.get(), airEffect);
  EXPECT_EQ(exhaust->camfar.get(), chase);
  EXPECT_FALSE(active(carBtn) || active(walker) || active(walkerCamera) || active(dog));
  EXPECT_TRUE(active(vksCamera) && active(vksCanvas));
  EXPECT_EQ(analyticsRecorder().count("CharacterController_Deactivate"), 1);

  // The car left behind keeps counting down; the new one stays.
  const Ref<GameObject> left(carObject);
  // This is 0.2 s past the 30 s limit. The copy survives the same stretch because its countdown
  // isn't running.
  run(30.2f);
  EXPECT_FALSE(left);
  EXPECT_TRUE(active(copy));
}

TEST_F(SwitchWalking, EnteringWithNoParkedCarAtHandChangesNothing) {
  gm->characterControllerActivated();
  LogCapture log;
  gm->characterControllerDeactivated();
  EXPECT_TRUE(log.contains("no parked car"));
  EXPECT_TRUE(active(walker));
  EXPECT_FALSE(active(vksCamera));
  EXPECT_EQ(analyticsRecorder().count("CharacterController_Deactivate"), 0);
}

// Walking back to the car after `away` seconds: in time it is driven again; too late it is gone.
struct ComeBack {
  float away;
  bool carStays;
};
class SwitchComeBack : public SwitchWalking, public ::testing::WithParamInterface<ComeBack> {};

// The two cases sit on either side of the limit: after 29 s the car is still there to re-enter,
// after 30.1 s it has been destroyed.
TEST_P(SwitchComeBack, TheOwnCarWaits30SecondsOfGameTime) {
  const Ref<GameObject> own(carObject);
  gm->characterControllerActivated();
  run(GetParam().away);
  gm->controllerCarAgainActivated();
  // 29 s away plus these 10 s makes 39 s, well past the limit, so the car's survival shows that
  // the count stopped.
  run(10.f);  // re-entered cars stop counting

  // carObject and car dangle once the car is destroyed, so this branch asks the Ref instead and
  // returns before the checks that dereference them.
  if (!GetParam().carStays) {
    EXPECT_FALSE(own);
    EXPECT_TRUE(active(walker));
    EXPECT_FALSE(active(againBtn));
    EXPECT_EQ(analyticsRecorder().count("CarController_Activated"), 0);
    return;
  }
  ASSERT_TRUE(own);
  EXPECT_FALSE(countdownOf(carObject).countStart);
  EXPECT_FLOAT_EQ(countdownOf(carObject).count, 30.f);
  EXPECT_FALSE(kinematic(*carObject));
  EXPECT_TRUE(car->engineRunning);
  EXPECT_EQ(cars->activePlayerVehicle.get(), car);
  EXPECT_EQ(chase->target(), car);
  EXPECT_FALSE(active(walker) || active(walkerCamera) || active(dog));
  EXPECT_TRUE(active(vksCamera) && active(vksCanvas));
  EXPECT_EQ(analyticsRecorder().count("CarController_Activated"), 1);
}

INSTANTIATE_TEST_SUITE_P(SwitchAway, SwitchComeBack, ::testing::Values(ComeBack{29.f, true}, ComeBack{30.1f, false}));

TEST_F(SwitchWalking, TheCountdownStandsStillWhileTimeIsFrozen) {
  const Ref<GameObject> own(carObject);
  gm->characterControllerActivated();
  run(20.f);
  world.setTimeScale(0.f);
  run(60.f);
  world.setTimeScale(1.f);
  // Running time alone adds up: 20 + 9.8 = 29.8 s leaves the car in place, and 0.4 s more makes
  // 30.2 s. The 60 s at time scale 0 count for nothing.
  run(9.8f);
  EXPECT_TRUE(own);
  run(0.4f);
  EXPECT_FALSE(own);
}

}  // namespace
}  // namespace qz::test
