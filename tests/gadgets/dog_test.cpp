// The dog: its gait by the character's speed, the fetch cycle and its analytics event, the
// interstitial every second cycle, repeated presses during a throw, a ball on a roof, and a ball
// it cannot have (in the water, off the map, taken away) bringing it back empty-handed.
#include <gtest/gtest.h>

#include "ads/TimerScriptAD.h"
#include "gadgets/dogController.h"
#include "gadgets/gadgets_fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/layer_mask.h"

namespace qz::test {
namespace {

// A walker that stays where a test puts it (no gravity, no rotation from physics) and a dog that
// follows it. No ad service is started here; a test that wants adverts calls startAds() itself.
class DogTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    walker = world.createObject("Walker");
    body = walker->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setFreezeRotation(true);
    walkerAnim = walker->addComponent<Animator>();
    timer = world.createObject("TimerScriptAD")->addComponent<TimerScriptAD>();
    timer->myFloat = 10.f;
    // The dog starts far from the walker, so a dog found at the walker's side was moved there. Its
    // references are filled in while it is inactive, so the activation that follows already finds
    // them.
    dogObject = spawn("Dog", {30.f, 5.f, 30.f});
    dogObject->setActive(false);
    dog = dogObject->getComponent<dogController>();
    dog->player = walker;
    dog->playerAnim = walkerAnim;
    dog->timerScript = timer;
    dogObject->setActive(true);
    frames(1);
  }

  // The offset is in world axes and does not turn with the walker.
  Vector3 followSpot() const { return walker->transform().position() + Vector3{2.f, 1.f, 2.f}; }
  bool bool_(const char* name) const { return dogObject->getComponent<Animator>()->getBool(name); }
  // All three conditions are needed: nextBall is already set during the throw, before there is a
  // ball, and on the way back isFetchingBall is false while isFollowingPlayer is not yet true.
  bool following() const { return dog->isFollowingPlayer && !dog->isFetchingBall && !dog->nextBall; }
  // One whole fetch: throw, fetch, back at heel.
  bool fetchOnce() {
    dog->ballThrowing();
    // The ball is awaited first, for longer than the 0.65 s a throw takes to release it; if none
    // comes, the long wait for the return is skipped.
    return runUntil([&] { return dog->ball; }, 1.f) && runUntil([&] { return following(); }, 15.f);
  }

  GameObject *walker = nullptr, *dogObject = nullptr;
  Rigidbody* body = nullptr;
  Animator* walkerAnim = nullptr;
  TimerScriptAD* timer = nullptr;
  dogController* dog = nullptr;
};

TEST_F(DogTest, ShownAtTheCharactersSideAndSittingWhileTheyStand) {
  EXPECT_LT(Vector3::distance(dogObject->transform().position(), followSpot()), 0.05f);
  // One frame brings the dog to within 5 cm of its spot, and a second of smoothing closes the rest
  // to a millimetre.
  run(1.f);
  EXPECT_LT(Vector3::distance(dogObject->transform().position(), followSpot()), 1e-3f);
  EXPECT_FALSE(bool_("IsRunning"));
  EXPECT_FALSE(bool_("IsWalking"));
}

// A speed of the character and the two animator flags the dog must then show.
struct Gait {
  float speed;
  bool running, walking;
};

class DogGait : public DogTest, public ::testing::WithParamInterface<Gait> {};

TEST_P(DogGait, ByTheCharactersSpeed) {
  const Gait& g = GetParam();
  // The callback keeps writing the speed throughout the second, so the walker does not slow down
  // before the flags are read. The lag allowed below grows with speed: 0.05 m when standing, 3 / 5
  // + 0.05 = 0.65 m at 3 m/s.
  run(1.f, [&] { body->setVelocity({0.f, 0.f, g.speed}); });
  EXPECT_EQ(bool_("IsRunning"), g.running) << g.speed;
  EXPECT_EQ(bool_("IsWalking"), g.walking) << g.speed;
  EXPECT_EQ(dogObject->transform().rotation(), walker->transform().rotation());
  // The follow smoothing keeps it close to its spot beside the moving character.
  EXPECT_LT(Vector3::distance(dogObject->transform().position(), followSpot()), g.speed / 5.f + 0.05f);
}

// 0.05 still counts as standing. Exactly 1 lies between the two gaits and sets neither flag.
INSTANTIATE_TEST_SUITE_P(Speeds, DogGait,
                         ::testing::Values(Gait{0.f, false, false}, Gait{0.05f, false, false},
                                           Gait{0.5f, false, true}, Gait{1.f, false, false},
                                           Gait{3.f, true, false}));

// Follows one cycle through its flags: nextBall from the press on, ball and isFetchingBall from
// the release, neither of these two once the ball is picked up, and isFollowingPlayer again at
// heel.
TEST_F(DogTest, FetchesTheBallAndBringsItBack) {
  dog->ballThrowing();
  EXPECT_TRUE(dog->nextBall);
  EXPECT_FALSE(dog->ball) << "the ball leaves the hand 0.65 s into the throw";
  // No ball at 0.6 s and one by 0.8 s at the latest puts the release around 0.65 s.
  run(0.6f);
  EXPECT_FALSE(dog->ball);
  ASSERT_TRUE(runUntil([&] { return dog->ball; }, 0.2f));
  GameObject* ball = dog->ball.get();
  EXPECT_LT(Vector3::distance(ball->transform().position(), walker->transform().position() + Vector3{0.f, 1.f, 2.f}),
            0.5f);
  EXPECT_TRUE(dog->isFetchingBall);
  frames(2);
  // 10 / 0.5 gives 20 m/s; the limit of 15 leaves room for what is lost in the first two frames.
  EXPECT_GT(ball->getComponent<Rigidbody>()->velocity().z, 15.f) << "10 N·s on a 0.5 kg ball";
  EXPECT_TRUE(bool_("IsRunning"));

  ASSERT_TRUE(runUntil([&] { return !dog->ball; }, 6.f));
  EXPECT_FALSE(dog->isFollowingPlayer) << "bringing it back";
  EXPECT_FALSE(dog->isFetchingBall);
  // The event belongs to the return to the character, not to the pick-up, so it is still missing
  // here.
  EXPECT_EQ(events("Dog_Collect_Ball"), 0);
  ASSERT_TRUE(runUntil([&] { return dog->isFollowingPlayer; }, 10.f));
  EXPECT_FALSE(dog->nextBall);
  EXPECT_EQ(events("Dog_Collect_Ball"), 1);
  run(2.f);
  EXPECT_LT(Vector3::distance(dogObject->transform().position(), followSpot()), 0.01f);
}

TEST_F(DogTest, EverySecondFetchShowsAnInterstitialAtItsThrow) {
  startAds();
  // Adverts shown while the service started are taken off, so the list holds only those of the
  // fetches.
  const int before = net.shownCount(AdFormat::Interstitial);
  std::vector<int> shown;
  for (int cycle = 0; cycle < 3; ++cycle) {
    ASSERT_TRUE(fetchOnce()) << "cycle " << cycle + 1;
    shown.push_back(net.shownCount(AdFormat::Interstitial) - before);
    net.closeAd();
    frames(2);
  }
  EXPECT_EQ(shown, std::vector<int>({0, 1, 1}));
  // count goes 1, 0, 1 over three cycles, and the interstitial comes in the cycle that brings it
  // back to 0.
  EXPECT_EQ(dog->count, 1);
  // SetUp gave the timer 10, so 45 is a new value and not the one it started with.
  EXPECT_EQ(timer->myFloat, 45.f) << "the interstitial timer was told";
  EXPECT_EQ(events("Dog_Collect_Ball"), 3);
}

TEST_F(DogTest, PressesDuringOneThrowGiveOneBallAndCountOnce) {
  dog->ballThrowing();
  // The second press comes at 0.3 s, before the release, and the third at 0.8 s, with the ball
  // already out. Neither may start another throw or raise count.
  run(0.3f);
  dog->ballThrowing();
  run(0.5f);
  dog->ballThrowing();
  EXPECT_EQ(dog->count, 1);
  EXPECT_EQ(world.findByPath("/DogBall") != nullptr, true);
  ASSERT_TRUE(runUntil([&] { return following(); }, 15.f));
  int balls = 0;
  // An object marked for destruction can still be in the list, so it is not counted as a ball.
  for (const auto& o : world.objects()) balls += o->name() == "DogBall" && !o->destroyRequested() ? 1 : 0;
  EXPECT_EQ(balls, 0);
  EXPECT_EQ(events("Dog_Collect_Ball"), 1);
  // Without an ad service the counting goes on all the same.
  ASSERT_TRUE(fetchOnce());
  EXPECT_EQ(dog->count, 0);
}

TEST_F(DogTest, FliesStraightUpToABallOnARoof) {
  // The roof's top is at y = 5 and reaches from z = 9 to 19. The ball is set down at 5.2 with no
  // speed, so that it settles there and does not roll off.
  block("Roof", {0.f, 4.5f, 14.f}, {20.f, 1.f, 10.f});
  dog->ballThrowing();
  ASSERT_TRUE(runUntil([&] { return dog->ball; }, 1.f));
  dog->ball->transform().setPosition({0.f, 5.2f, 12.f});
  dog->ball->getComponent<Rigidbody>()->setVelocity({});
  float highest = 0.f;
  ASSERT_TRUE(runUntil([&] {
    // Sampled inside the wait, because the dog comes down again on its way back.
    highest = std::max(highest, dogObject->transform().position().y);
    return !dog->ball;
  }, 5.f));
  EXPECT_GT(highest, 5.9f) << "1 m above the ball on the roof";
  ASSERT_TRUE(runUntil([&] { return following(); }, 10.f));
  EXPECT_EQ(events("Dog_Collect_Ball"), 1);
}

// name selects the way the ball is lost in the test body, and log is the text that must be logged
// once for it.
struct LostBall {
  const char* name;
  const char* log;
};

class DogLostBall : public DogTest, public ::testing::WithParamInterface<LostBall> {};

TEST_P(DogLostBall, BringsTheDogBackEmptyHanded) {
  const std::string how = GetParam().name;
  // The lake and the edge must be in place before the throw; the other two ways need a ball that
  // exists and come after the release.
  if (how == "water") {
    GameObject* lake = block("Lake", {0.f, 0.5f, 12.f}, {20.f, 1.f, 20.f});
    lake->setLayer(LayerMask::nameToLayer("Water"));
    // As a trigger the lake lets the ball sink in; a solid box would hold it up on its top.
    lake->getComponent<BoxCollider>()->isTrigger = true;
  } else if (how == "off the map") {
    // The ground ends at z = 200. The ball starts 2 m ahead, at z = 199, and flies over the edge.
    walker->transform().setPosition({0.f, 0.f, 197.f});
  }
  LogCapture log;
  dog->ballThrowing();
  ASSERT_TRUE(runUntil([&] { return dog->ball; }, 1.f));
  if (how == "taken") world.destroy(dog->ball.get());
  if (how == "out of reach") dog->maxFetchTime = 0.5f;
  ASSERT_TRUE(runUntil([&] { return following(); }, 20.f)) << "never a stuck dog";
  EXPECT_EQ(log.count(GetParam().log), 1);
  EXPECT_EQ(events("Dog_Collect_Ball"), 0) << "nothing was collected";
  // fetchOnce() asks for a ball and a dog back at heel, not for the event, so it also holds where
  // the lake or the edge takes the second ball.
  ASSERT_TRUE(fetchOnce()) << "the next throw works";
}

INSTANTIATE_TEST_SUITE_P(Ways, DogLostBall,
                         ::testing::Values(LostBall{"water", "fell in the water"},
                                           LostBall{"off the map", "fell off the map"},
                                           LostBall{"taken", "the ball is gone"},
                                           LostBall{"out of reach", "out of reach"}),
                         [](const auto& param) {
                           std::string n = param.param.name;
                           // Test names may not contain spaces: "off the map" becomes "offthemap".
                           std::erase(n, ' ');
                           return n;
                         });

TEST_F(DogTest, GettingBackInAndOutResetsTheDogAndRemovesTheBall) {
  dog->ballThrowing();
  ASSERT_TRUE(runUntil([&] { return dog->ball; }, 1.f));
  dogObject->setActive(false);
  dogObject->setActive(true);
  frames(1);
  EXPECT_TRUE(following());
  EXPECT_FALSE(world.findByPath("/DogBall"));
  EXPECT_TRUE(dog->adShow) << "the cycle's advert count stays";
  EXPECT_EQ(dog->count, 1);

  // Mid-throw: the routine ends with the object and no ball comes.
  dog->adShow = false;
  dog->ballThrowing();
  // Stopped 0.35 s before the release. The full second run after the dog is shown again passes
  // that moment, so a throw that had survived would have produced its ball.
  run(0.3f);
  dogObject->setActive(false);
  dogObject->setActive(true);
  run(1.f);
  EXPECT_FALSE(world.findByPath("/DogBall"));
  EXPECT_TRUE(following());
}

TEST_F(DogTest, WithoutACharacterTheDogStaysPut) {
  dog->player = nullptr;
  const Vector3 at = dogObject->transform().position();
  dog->ballThrowing();
  // Far longer than a release takes, so the missing ball means that no throw began.
  run(2.f);
  EXPECT_EQ(dogObject->transform().position(), at);
  EXPECT_FALSE(world.findByPath("/DogBall"));
}

}  // namespace
}  // namespace qz::test
