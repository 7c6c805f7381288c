// The advert panel's car: a parked car in front of the on-foot character when no car is held, a
// swap on the spot when one is, and what a blocked spot or a bad template does.
#include <gtest/gtest.h>

#include <string>

#include "gadgets/GetPanelCar.h"
#include "gadgets/gadgets_fixture.h"
#include "level/switch/GameplayManager.h"
#include "level/switch/checkActive.h"
#include "platform/physics/layer_mask.h"
#include "platform/services/random.h"
#include "platform/vehicle/car.h"

namespace qz::test {
namespace {

// Runs GetPanelCar through its entry points, afterWatchVideo, selectiveSpawnCar and spawnCar, and
// looks at what ends up in the world. The GameplayManager decides the path: with activatedCar
// empty the panel parks a copy near the character, and with it set the held car is replaced.
// Either way the new object is read back from SpawnedCar. Spawning and removal are given a frame
// or two to finish before the world is inspected, and leftovers are searched for by object name.
class PanelCarTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    // The ground is not something a parked car could stand in; in the open world it is Terrain.
    world.findByPath("/Ground")->setLayer(LayerMask::nameToLayer("Terrain"));
    character = world.createObject("Character");
    adPanel = world.createObject("AdPanel");
    gm = world.createObject("GameplayManager")->addComponent<GameplayManager>();
    panel = world.createObject("PanelCar")->addComponent<GetPanelCar>();
    // One template of each kind leaves a random pick a single outcome, and makes 0 the one valid
    // number for a parked car.
    panel->allCars = {assets().templateAsset("PanelCar_Lime")};
    panel->allDummyCars = {assets().templateAsset("ParkedCar")};
    // Terrain is not in the mask, so the ground under a spot does not count as an obstacle.
    panel->obstacleLayer = LayerMask::getMask({"Default", "PlayerCar"});
    panel->player = character;
    panel->adPanel = adPanel;
    frames(1);
  }

  // Null when nothing was spawned or the spawned object has since been destroyed.
  GameObject* parked() const { return panel->SpawnedCar.get(); }

  GameObject *character = nullptr, *adPanel = nullptr;
  GameplayManager* gm = nullptr;
  GetPanelCar* panel = nullptr;
};

// offSet is a shift in world axes, added to the spot after it has been chosen along the
// character's facing.
struct Spot {
  const char* name;
  Vector3 at, euler;  // the character
  Vector3 offSet;
};

class PanelCarParked : public PanelCarTest, public ::testing::WithParamInterface<Spot> {};

TEST_P(PanelCarParked, StandsStraightAheadOfTheCharacterWithin1_5To20mUprightAndShifted) {
  const Spot& c = GetParam();
  const Quaternion turn = Quaternion::euler(c.euler);
  character->transform().setPositionAndRotation(c.at, turn);
  panel->offSet = c.offSet;
  Vector3 forward = turn * Vector3::forward();
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Fixed seeds make the random distance repeatable, while eight of them sample different parts
    // of the range.
    Random::seed(uint32_t(seed));
    panel->afterWatchVideo();
    frames(1);
    ASSERT_TRUE(parked());
    // Takes the shift back out, so the remaining checks see the spot as it was chosen.
    const Vector3 spot = parked()->transform().position() - c.offSet;
    // Straight ahead along the facing as it is, pitch included: never to the side.
    const Vector3 flatForward{forward.x, 0.f, forward.z};
    const Vector3 off{spot.x - c.at.x, 0.f, spot.z - c.at.z};
    // Gives the distance factor along the facing, not metres on the ground. At a 30° pitch the
    // flat part of forward is 0.866 long, so a factor of 10 lies 8.66 m away, and dividing by the
    // squared length recovers 10.
    const float r = Vector3::dot(off, flatForward) / flatForward.sqrMagnitude();
    EXPECT_GE(r, 1.5f - 1e-3f);
    EXPECT_LE(r, 20.f + 1e-3f);
    EXPECT_LT((off - flatForward * r).magnitude(), 1e-3f);
    // The height is the character's own, even when the facing points up a slope.
    EXPECT_EQ(spot.y, c.at.y);
    // The parked car keeps the world's orientation and does not take over the character's heading.
    EXPECT_LT(Quaternion::angle(parked()->transform().rotation(), Quaternion::identity()), 0.01f);
  }
  int copies = 0;
  frames(2);
  for (const auto& o : world.objects()) copies += o->name() == "ParkedCar";
  EXPECT_EQ(copies, 1) << "each new parked car replaces the last";
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelCarParked,
                         ::testing::Values(Spot{"FacingNorth", {0.f, 0.f, 0.f}, {}, {}},
                                           Spot{"FacingNorthEastShifted", {5.f, 0.f, 5.f}, {0.f, 45.f, 0.f}, {0.f, 0.5f, 0.f}},
                                           Spot{"LookingUpASlope", {0.f, 2.f, 0.f}, {-30.f, 270.f, 0.f}, {}}),
                         [](const ::testing::TestParamInfo<Spot>& c) { return std::string(c.param.name); });

TEST_F(PanelCarTest, ABlockedSpotTenTimesMakesNothingWithOneLogLinePerTry) {
  // Centred on z = 11 and 20 m long, the box runs from 1 to 21 m.
  block("Wall", {0.f, 0.f, 11.f}, {4.f, 4.f, 20.f});  // covers every spot 1.5 to 20 m ahead
  LogCapture log;
  panel->afterWatchVideo();
  frames(2);
  EXPECT_EQ(log.count("Cannot spawn car, obstacles nearby! Trying another position..."), 10);
  EXPECT_FALSE(parked());
  // Looks through the world as well as at SpawnedCar, which would catch a copy that was made but
  // not recorded.
  for (const auto& o : world.objects()) EXPECT_NE(o->name(), "ParkedCar");
}

TEST_F(PanelCarTest, TheFirstParkedCarRequestLeavesTheStartingCarUndrivable) {
  // Held as a Ref, which turns false once its object is destroyed, so the test can tell a stripped
  // car from a removed one.
  const Ref<GameObject> start = spawn("Car_Sport", {30.f, 0.05f, 0.f});
  gm->currentPlayerCar = start->getComponent<Car>();
  panel->selectiveSpawnCar(0);
  frames(1);
  ASSERT_TRUE(start) << "the car body stays";
  EXPECT_FALSE(start->getComponent<Car>());
  EXPECT_FALSE(gm->currentPlayerCar);
  EXPECT_TRUE(parked());
}

TEST_F(PanelCarTest, AHeldCarIsSwappedOnTheSpotWithItsEngineRunning) {
  startAds();
  const Ref<GameObject> held = spawn("OpenWorld_Car", {10.f, 0.05f, 20.f}, Quaternion::euler(0.f, 130.f, 0.f));
  // Lets the car settle first, so the recorded pose is one at rest.
  run(0.5f);
  const Vector3 where = held->transform().position();
  const Quaternion how = held->transform().rotation();
  // Switched off on the old car, so a running engine on the copy has to come from the swap and not
  // from copied state.
  held->getComponent<Car>()->engineRunning = false;
  gm->activatedCar = held;
  panel->spawnCar();
  ASSERT_EQ(net.shownCount(AdFormat::Rewarded), 1);
  // A scale other than 1 shows that the swap path puts time back to normal.
  world.setTimeScale(0.3f);  // as behind a phone call
  net.grantReward();
  net.closeAd();
  frames(1);
  GameObject* copy = parked();
  ASSERT_TRUE(copy);
  EXPECT_EQ(gm->activatedCar, copy);
  EXPECT_FALSE(held) << "the old car is gone";
  // The copy is a live body and a frame has passed, so small movements are allowed.
  EXPECT_LT((copy->transform().position() - where).magnitude(), 0.1f);
  EXPECT_LT(Quaternion::angle(copy->transform().rotation(), how), 0.5f);
  EXPECT_TRUE(copy->getComponent<Car>()->engineRunning);
  EXPECT_FALSE(copy->getComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(copy->getComponent<checkActive>()->countStart);
  EXPECT_FALSE(active(adPanel));
  EXPECT_EQ(world.timeScale(), 1.f);
}

TEST_F(PanelCarTest, ATemplateThatMakesNoCarLeavesThePlayerTheCarTheyHave) {
  // The held car has to outlive the failed attempt: the replacement must prove drivable before the
  // old one is given up, and the shell made for the attempt must not stay behind.
  const Ref<GameObject> held = spawn("OpenWorld_Car", {10.f, 0.05f, 20.f});
  gm->activatedCar = held;
  panel->allCars = {assets().templateAsset("ParkedCar")};  // a parked shell, not a drivable car
  LogCapture log;
  panel->afterWatchVideo();
  frames(2);
  EXPECT_EQ(log.count("makes no drivable car"), 1);
  EXPECT_TRUE(held);
  EXPECT_EQ(gm->activatedCar, held);
  EXPECT_FALSE(parked());
  for (const auto& o : world.objects()) EXPECT_NE(o->name(), "ParkedCar");
}

TEST_F(PanelCarTest, AParkedCarNumberTheSceneDoesNotHaveIsOneLogLine) {
  LogCapture log;
  // Just one parked template is set, so 4 is out of range and has to end in a log line instead of
  // a spawn.
  panel->selectiveSpawnCar(4);
  frames(1);
  EXPECT_EQ(log.count("GetPanelCar: no parked car 4"), 1);
  EXPECT_FALSE(parked());
}

}  // namespace
}  // namespace qz::test
