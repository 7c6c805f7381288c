// The car panel: the obstacle-distance clamp, where a called-up car is put, the refusals, and
// the two fading messages.
#include <gtest/gtest.h>

#include <string>

#include "gadgets/NewCarSpawnerManager.h"
#include "gadgets/gadgets_fixture.h"
#include "platform/physics/layer_mask.h"
#include "platform/ui/panel_group.h"

namespace qz::test {
namespace {

// Two hidden cars and an empty third entry: index 2 is in range but has no car, and 3 is the first
// index out of range. SetUp runs one frame, so the spawner has already started when a test body
// begins.
class CarSpawnerTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    player = world.createObject("Player");
    for (int i = 0; i < 2; ++i) {
      cars[i] = world.createObject("Car" + std::to_string(i));
      cars[i]->setActive(false);
    }
    panel = world.createObject("CarPanel");
    warning = message("Warning");
    congrats = message("Congrats");
    spawner = world.createObject("CarSpawner")->addComponent<NewCarSpawnerManager>();
    spawner->carObjects = {cars[0], cars[1], nullptr};
    spawner->myPlayer = player;
    spawner->carPanel = panel;
    spawner->warningTextGroup = warning;
    spawner->congratsTextGroup = congrats;
    // Water counts as ground but not as an obstacle, so a lake ahead has to give the no-spot
    // warning and not the obstacle one.
    spawner->groundLayer = LayerMask::getMask({"Default", "Water"});
    spawner->obstacleLayer = LayerMask::getMask({"Default"});
    frames(1);
  }

  // The group starts at alpha 0, as a hidden message does, and its Text sits on a child object,
  // where text() looks for it.
  PanelGroup* message(const char* name) {
    GameObject* o = world.createObject(name);
    auto* group = o->addComponent<PanelGroup>();
    group->alpha = 0.f;
    GameObject* text = world.createObject("Text", &o->transform());
    text->addComponent<Text>();
    return group;
  }
  static std::string text(const PanelGroup* g) { return g->getComponentInChildren<Text>(true)->text; }

  GameObject* player = nullptr;
  GameObject* cars[2] = {};
  GameObject* panel = nullptr;
  PanelGroup *warning = nullptr, *congrats = nullptr;
  NewCarSpawnerManager* spawner = nullptr;
};

struct Clamp {
  float scene, used;
};

// Built on GadgetWorld and not on CarSpawnerTest, because the distance must be set before the
// spawner's first frame, and CarSpawnerTest has already run that frame in SetUp.
class CarSpawnerClamp : public GadgetWorld, public ::testing::WithParamInterface<Clamp> {};

TEST_P(CarSpawnerClamp, TheObstacleRayLengthStaysWithin3And10) {
  auto* spawner = world.createObject("CarSpawner")->addComponent<NewCarSpawnerManager>();
  spawner->obstacleCheckDistance = GetParam().scene;
  frames(1);
  EXPECT_EQ(spawner->obstacleCheckDistance, GetParam().used);
  // Changed in play, it is clamped again at the next test for obstacles.
  spawner->obstacleCheckDistance = GetParam().scene;
  // The spawner had no player during its first frame, so the first clamp does not depend on one.
  // The answer of IsObstacleAhead is ignored here; the call is made for its clamp.
  spawner->myPlayer = world.createObject("Player");
  spawner->IsObstacleAhead({0.f, 2.f, 10.f});
  EXPECT_EQ(spawner->obstacleCheckDistance, GetParam().used);
}

// Both limits themselves, values just outside them (2.99 becomes 3, 10.5 becomes 10), one inside
// that must stay as it is, and a negative one.
INSTANTIATE_TEST_SUITE_P(Spawner, CarSpawnerClamp,
                         ::testing::Values(Clamp{20.f, 10.f}, Clamp{1.f, 3.f}, Clamp{5.f, 5.f}, Clamp{3.f, 3.f},
                                           Clamp{10.f, 10.f}, Clamp{2.99f, 3.f}, Clamp{10.5f, 10.f}, Clamp{-4.f, 3.f}));

struct Facing {
  const char* name;
  Vector3 euler;  // the player's pitch, heading and roll
  Vector3 at;
};

class CarSpawnerPlace : public CarSpawnerTest, public ::testing::WithParamInterface<Facing> {};

TEST_P(CarSpawnerPlace, TheCarStands10mAheadAt2mUprightFacingTheWorldsForwardAxis) {
  const Facing& c = GetParam();
  const Quaternion turn = Quaternion::euler(c.euler);
  player->transform().setPositionAndRotation(c.at, turn);
  // The car starts turned and tilted, so the upright rotation checked below has to come from the
  // spawn and cannot be left over.
  cars[1]->transform().setRotation(Quaternion::euler(0.f, 77.f, 20.f));
  spawner->TrySpawnCar(1);
  ASSERT_TRUE(active(cars[1]));
  // The point ahead follows the player's pitch; only its horizontal spot is taken.
  const Vector3 ahead = c.at + turn * Vector3::forward() * 10.f;
  // Facing south from (20, 3, 5) the car belongs at (20, 2, -5): the height is 2 whatever the
  // player's own is. Pitched up by 20 degrees, the point ahead is only 10 * cos 20 = 9.4 m away on
  // the ground, so from x = -10 the car lands near x = -0.6.
  const Vector3 placed = cars[1]->transform().position();
  EXPECT_NEAR(placed.x, ahead.x, 1e-3f);
  EXPECT_NEAR(placed.z, ahead.z, 1e-3f);
  EXPECT_EQ(placed.y, 2.f);
  EXPECT_LT(Quaternion::angle(cars[1]->transform().rotation(), Quaternion::identity()), 0.01f);
  EXPECT_FALSE(active(panel));
  EXPECT_EQ(text(congrats), "Congratulations! Your car has been successfully deployed and is ready to hit the road!");
}

INSTANTIATE_TEST_SUITE_P(
    Spawner, CarSpawnerPlace,
    ::testing::Values(Facing{"NorthEastOnFlatGround", {0.f, 45.f, 0.f}, {0.f, 0.f, 0.f}},
                      Facing{"SouthOnARise", {0.f, 180.f, 0.f}, {20.f, 3.f, 5.f}},
                      Facing{"PitchedUpAsOnARamp", {-20.f, 90.f, 0.f}, {-10.f, 1.f, 0.f}},
                      Facing{"RolledOnItsSide", {0.f, 300.f, 80.f}, {0.f, 0.5f, -30.f}}),
    [](const ::testing::TestParamInfo<Facing>& c) { return std::string(c.param.name); });

TEST_F(CarSpawnerTest, WaterOrNoGroundAheadIsNoSpotAndAnObstacleRefusesTheSpot) {
  // The lake covers z 7 to 13, with the spot at z = 10 in its middle, and its top lies at 0.1,
  // above the ground.
  GameObject* lake = block("Lake", {0.f, 0.f, 10.f}, {6.f, 0.2f, 6.f});
  lake->setLayer(LayerMask::nameToLayer("Water"));
  spawner->TrySpawnCar(0);
  EXPECT_FALSE(active(cars[0]));
  EXPECT_EQ(text(warning), "No suitable spawn point found!");
  EXPECT_TRUE(active(panel)) << "the panel stays open for another choice";

  world.destroy(lake);
  // A frame for the destroyed lake to go before the next spot is tried.
  frames(1);
  player->transform().setPosition({0.f, 0.f, 400.f});  // beyond the ground's edge
  spawner->TrySpawnCar(0);
  EXPECT_FALSE(active(cars[0]));

  player->transform().setPosition({0.f, 0.f, 0.f});
  // The wall's near face is at z = 14, 4 m past the spot at z = 10 and so within the 5 m ray.
  block("Wall", {0.f, 2.f, 14.5f}, {8.f, 4.f, 1.f});
  spawner->TrySpawnCar(0);
  EXPECT_FALSE(active(cars[0]));
  EXPECT_EQ(text(warning), "Obstacle ahead! Cannot spawn the car.");

  // A wall beyond the ray (5 m from the spot) does not count.
  player->transform().setPosition({0.f, 0.f, -1.5f});
  // The spot is now at z = 8.5, which leaves 5.5 m to the wall's face.
  spawner->TrySpawnCar(0);
  EXPECT_TRUE(active(cars[0]));
}

TEST_F(CarSpawnerTest, DefaultEmptyMasksFindNoGroundAnywhere) {
  // A mask of 0 holds no layer, so the flat ground ahead is not seen although the same spot works
  // with the mask from SetUp.
  spawner->groundLayer = 0;
  spawner->TrySpawnCar(0);
  EXPECT_FALSE(active(cars[0]));
  EXPECT_EQ(text(warning), "No suitable spawn point found!");
}

TEST_F(CarSpawnerTest, ABadIndexIsRefusedBeforeAnyAdvertAndAMissingCarStillCongratulates) {
  // The ads are running before the bad indices are tried, so a count of 0 means the index was
  // refused and not that there was no advert to show.
  startAds();
  LogCapture log;
  spawner->SpawnCarObject(3);
  spawner->SpawnCarObject(-1);
  EXPECT_EQ(log.count("Invalid car index!"), 2);
  EXPECT_EQ(net.shownCount(AdFormat::Rewarded), 0);

  // The empty entry does not stop the video. After the reward the congratulation appears, but the
  // panel stays open, unlike after a spawn that placed a car.
  spawner->SpawnCarObject(2);  // in range, but the scene left the entry empty
  ASSERT_EQ(net.shownCount(AdFormat::Rewarded), 1);
  net.grantReward();
  net.closeAd();
  frames(2);
  EXPECT_TRUE(active(panel));
  EXPECT_EQ(text(congrats), "Congratulations! Your car has been successfully deployed and is ready to hit the road!");
}

TEST_F(CarSpawnerTest, OnlyAVideoThatPaysBringsTheCarAndTheSameCarIsMovedNotCopied) {
  startAds();
  // SpawnCarObject puts the rewarded video in front of the spawn; TrySpawnCar, used further down,
  // places the car without one.
  spawner->SpawnCarObject(0);
  net.closeAd();  // closed before it paid
  frames(3);
  EXPECT_FALSE(active(cars[0]));

  spawner->SpawnCarObject(0);
  net.grantReward();
  net.closeAd();
  frames(3);
  ASSERT_TRUE(active(cars[0]));
  EXPECT_EQ(cars[0]->transform().position().z, 10.f);

  // 10 m ahead of z = 50 is z = 60, and the search by name then has to find a single Car0 in the
  // world.
  player->transform().setPosition({0.f, 0.f, 50.f});
  spawner->TrySpawnCar(0);
  EXPECT_EQ(cars[0]->transform().position().z, 60.f);
  int named = 0;
  for (const auto& o : world.objects()) named += o->name() == "Car0";
  EXPECT_EQ(named, 1);
}

TEST_F(CarSpawnerTest, MessagesFadeInOverHalfASecondAndOut2sLater) {
  spawner->ShowCongrats("in");
  run(0.26f);
  EXPECT_NEAR(congrats->alpha, 0.5f, 0.05f);
  run(0.26f);
  EXPECT_EQ(congrats->alpha, 1.f);
  EXPECT_TRUE(congrats->interactable && congrats->blocksRaycasts);
  // The checks fall 0.26, 0.52, 2.02 and 2.56 s after the call: half shown, full, still full,
  // gone. The 2 s therefore run from the call and not from the end of the fade-in; otherwise the
  // message would still be full at 2.5 s.
  run(1.5f);
  EXPECT_EQ(congrats->alpha, 1.f);
  run(0.54f);
  EXPECT_EQ(congrats->alpha, 0.f);
  EXPECT_FALSE(congrats->interactable || congrats->blocksRaycasts);
}

TEST_F(CarSpawnerTest, AWarningStopsTheOtherMessagesFadeWhereItIsAndItsHideStillComes) {
  spawner->ShowCongrats("done");
  run(0.2f);
  spawner->ShowWarning("careful");
  // After 0.2 s of a 0.5 s fade alpha is about 0.4; the bounds below leave room for a few frames
  // either way.
  const float stoppedAt = congrats->alpha;
  EXPECT_GT(stoppedAt, 0.2f);
  EXPECT_LT(stoppedAt, 0.6f);
  // Left running, the fade would have reached 1 long before this second is over, so an unchanged
  // alpha shows that the warning stopped it.
  run(1.f);
  EXPECT_EQ(congrats->alpha, stoppedAt);
  EXPECT_EQ(warning->alpha, 1.f);
  run(0.9f);  // the congratulation's hide came 2 s after it was shown
  EXPECT_LT(congrats->alpha, stoppedAt);
  EXPECT_EQ(warning->alpha, 1.f);
  // 2.56 s after the congratulation. The warning's own hide falls due in between, at about 2.2 s,
  // and must not leave the congratulation half faded.
  run(0.46f);
  EXPECT_EQ(congrats->alpha, 0.f);
}

}  // namespace
}  // namespace qz::test
