// The ramp button: the stock and its labels, the advert refill, the obstacle ray, where the ramp
// goes and how long it stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "gadgets/JumpPlatformManager.h"
#include "gadgets/gadgets_fixture.h"
#include "platform/math/quaternion.h"

namespace qz::test {
namespace {

// Exercises JumpPlatformManager from the outside: each test moves the car, presses the button or
// shows a warning, lets simulated time pass, and reads the outcome from labels, active flags, the
// counter and the ramp's transform. SetUp hands the manager one ramp, effect, button, two labels
// and a car, and the parameterised fixtures below reuse that scene with a table of cases. Timing
// checks come in pairs, one just before a deadline and one just after, so a timer that drifts
// either way fails. A press starts a cooldown on the button, so tests that press repeatedly must
// wait it out between presses.
class JumpRampTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    car = world.createObject("Car");
    // Starts 20 m below the car, so a ramp found in front of it can only have been put there by a
    // press.
    ramp = spawn("JumpRamp", {0.f, -20.f, 0.f});
    ASSERT_TRUE(ramp);
    // The lookup yields null if the ramp template has no child named Dust. The pose and 30 s tests
    // use effect without a check, so they depend on that child being there.
    effect = ramp->transform().find("Dust") ? &ramp->transform().find("Dust")->gameObject() : nullptr;
    jumpButton = button("RampBtn");
    count = label("Count");
    warning = label("Warning");
    // The references are filled in before frames(1), so the manager's first frame already finds
    // its button, labels and car.
    manager = world.createObject("JumpPlatform")->addComponent<JumpPlatformManager>();
    manager->jumpPlatformObject = ramp;
    manager->triggerParticalls = effect;
    manager->jumpButton = jumpButton;
    manager->jumpCounterText = count;
    manager->warningText = warning;
    manager->followPlayerCar(*car);
    frames(1);
  }

  // Presses, then waits out the button's 3 s.
  void pressAndWait() {
    press(jumpButton);
    // The extra 0.02 s carries the wait past the 3 s mark, so the next press does not land on a
    // button that is still off.
    run(3.02f);
  }

  GameObject *car = nullptr, *ramp = nullptr, *effect = nullptr;
  Button* jumpButton = nullptr;
  Text *count = nullptr, *warning = nullptr;
  JumpPlatformManager* manager = nullptr;
};

TEST_F(JumpRampTest, FreshSceneShowsAFullStockAndHidesTheWarningAndTheRamp) {
  EXPECT_EQ(count->text, "Jumps: 3");
  EXPECT_EQ(manager->jumpCounter, 3);
  EXPECT_FALSE(active(&warning->gameObject()));
  EXPECT_FALSE(active(ramp));
  // Exactly one listener: a second registration would run the handler twice for one press.
  EXPECT_EQ(jumpButton->onClick.listenerCount(), 1u);
}

// The length of labels sets the number of presses. counters is read with the same index, so it
// needs at least as many entries.
struct StockRun {
  const char* name;
  bool adService;
  std::vector<std::string> labels;  // after each press
  std::vector<int> counters;
  int interstitials;  // requested over the whole run
  int regains;        // "Ramp_Regain_By_Ad" events
};

class JumpRampStock : public JumpRampTest, public ::testing::WithParamInterface<StockRun> {};

TEST_P(JumpRampStock, PressesInARow) {
  const StockRun& r = GetParam();
  if (r.adService) startAds();
  for (size_t i = 0; i < r.labels.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    pressAndWait();
    EXPECT_EQ(count->text, r.labels[i]);
    EXPECT_EQ(manager->jumpCounter, r.counters[i]);
    // Closed after the checks, so the refilled stock on the fourth press is read while the advert
    // is still open: the refill does not wait for the close.
    net.closeAd();
  }
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), r.interstitials);
  EXPECT_EQ(events("Ramp_Regain_By_Ad"), r.regains);
  // An advert press logs the regain event in place of the pressed event. With the service that
  // gives 5 - 1 = 4 pressed events, without it 5 - 2 = 3.
  EXPECT_EQ(events("Ramp_Button_Pressed"), int(r.labels.size()) - r.regains);
  EXPECT_EQ(readPref(keys::adShowMore), r.adService ? 5 : 0);
  EXPECT_EQ(readPref(keys::loadInterstitialAD), r.adService ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ramp, JumpRampStock,
    ::testing::Values(
        // The fourth press is the advert: the stock is full again at once, the fifth places.
        StockRun{"WithTheAdService", true, {"2", "1", "AD", "3", "2"}, {2, 1, 0, 3, 2}, 1, 1},
        // Without one nothing refills: every press after the third is an advert press.
        StockRun{"WithoutTheAdService", false, {"2", "1", "AD", "AD", "AD"}, {2, 1, 0, 0, 0}, 0, 2}),
    [](const ::testing::TestParamInfo<StockRun>& c) { return std::string(c.param.name); });

TEST_F(JumpRampTest, TheAdvertPressWarnsAndHoldsTheButtonWithoutMovingTheRamp) {
  startAds();
  // Uses up the stock of three, which makes the next press an advert press.
  for (int i = 0; i < 3; ++i) pressAndWait();
  const Vector3 where = ramp->transform().position();
  // A placement from here would put the ramp at (30, 0, 35), so an unchanged position proves that
  // none took place.
  car->transform().setPosition({30.f, 0.f, 30.f});
  press(jumpButton);
  EXPECT_EQ(ramp->transform().position(), where);
  EXPECT_TRUE(active(&warning->gameObject()));
  EXPECT_EQ(warning->text, "No more jumps available!");
  // Two deadlines count from the same press. The warning is still up at 1.98 s and gone at 2.02 s,
  // while the button is still off at 2.98 s and on at 3.02 s.
  run(1.98f);
  EXPECT_TRUE(active(&warning->gameObject()));
  EXPECT_FALSE(jumpButton->interactable);
  run(0.04f);
  EXPECT_FALSE(active(&warning->gameObject()));
  run(0.96f);
  EXPECT_FALSE(jumpButton->interactable);
  run(0.04f);
  EXPECT_TRUE(jumpButton->interactable);
}

struct Heading {
  const char* name;
  Vector3 euler;  // the car's pitch, heading and roll
};

class JumpRampPose : public JumpRampTest, public ::testing::WithParamInterface<Heading> {};

TEST_P(JumpRampPose, TheRampLies5mAheadTurnedExactlyAsTheCar) {
  const Quaternion turn = Quaternion::euler(GetParam().euler);
  const Vector3 at{12.f, 0.4f, -7.f};
  car->transform().setPositionAndRotation(at, turn);
  press(jumpButton);
  ASSERT_TRUE(active(ramp));
  // The full rotation is applied, so pitch changes the height too. NorthEast gives about (15.54,
  // 0.4, -3.46), and PitchedUp raises the ramp by 5 x sin 12°, about 1.04 m, to y = 1.44.
  const Vector3 expected = at + turn * Vector3::forward() * 5.f;
  EXPECT_LT((ramp->transform().position() - expected).magnitude(), 1e-4f);
  EXPECT_LT(Quaternion::angle(ramp->transform().rotation(), turn), 0.01f);
  EXPECT_TRUE(active(effect));
}

INSTANTIATE_TEST_SUITE_P(Ramp, JumpRampPose,
                         ::testing::Values(Heading{"Level", {0.f, 0.f, 0.f}}, Heading{"NorthEast", {0.f, 45.f, 0.f}},
                                           Heading{"PitchedUp", {-12.f, 90.f, 0.f}},
                                           Heading{"PitchedDown", {8.f, 200.f, 0.f}},
                                           Heading{"Rolled", {0.f, 300.f, 15.f}},
                                           Heading{"PitchedAndRolled", {-6.f, 135.f, -10.f}}),
                         [](const ::testing::TestParamInfo<Heading>& c) { return std::string(c.param.name); });

struct InFront {
  const char* name;
  Vector3 at, size;  // a box in front of the car, which faces +Z from the origin
  bool refused;
};

class JumpRampObstacle : public JumpRampTest, public ::testing::WithParamInterface<InFront> {};

TEST_P(JumpRampObstacle, OnlyWhatTheRay3mUpMeetsWithin6mRefusesTheRamp) {
  const InFront& c = GetParam();
  block("Thing", c.at, c.size);
  LogCapture log;
  press(jumpButton);
  EXPECT_EQ(active(ramp), !c.refused);
  // A refused press costs nothing: the stock stays at 3 and drops to 2 only when the ramp goes
  // down.
  EXPECT_EQ(manager->jumpCounter, c.refused ? 3 : 2);
  EXPECT_EQ(jumpButton->interactable, c.refused);  // a refusal leaves the button on
  EXPECT_EQ(active(&warning->gameObject()), c.refused);
  if (c.refused) {
    EXPECT_EQ(warning->text, "Obstacle ahead! Can't place jump platform.");
    EXPECT_EQ(log.count("Obstacle detected: Thing"), 1);
  } else {
    EXPECT_EQ(log.count("No obstacle detected in front."), 1);
  }
}

// Positions are box centres. The walls are 1 m thick, so their near faces lie at 6.4 - 0.5 = 5.9 m
// and 6.6 - 0.5 = 6.1 m, either side of the 6 m reach. The kerb tops out at 0.3 m and the parked
// car at 1.4 m, both under a ray at 3 m.
INSTANTIATE_TEST_SUITE_P(
    Ramp, JumpRampObstacle,
    ::testing::Values(InFront{"WallAt5_9m", {0.f, 3.f, 6.4f}, {4.f, 4.f, 1.f}, true},
                      InFront{"WallAt6_1m", {0.f, 3.f, 6.6f}, {4.f, 4.f, 1.f}, false},
                      InFront{"LowKerb", {0.f, 0.15f, 3.f}, {6.f, 0.3f, 0.4f}, false},
                      InFront{"ParkedCarHeight", {0.f, 0.7f, 5.f}, {1.8f, 1.4f, 4.3f}, false},
                      InFront{"BehindTheCar", {0.f, 3.f, -4.f}, {4.f, 4.f, 1.f}, false}),
    [](const ::testing::TestParamInfo<InFront>& c) { return std::string(c.param.name); });

TEST_F(JumpRampTest, WithoutACarAPressChangesNothing) {
  // The manager's reference is cleared as well as the car destroyed, and the frame after that lets
  // the removal finish before the press.
  manager->playerTransform.reset();
  world.destroy(car);
  frames(1);
  press(jumpButton);
  EXPECT_EQ(count->text, "Jumps: 3");
  EXPECT_EQ(manager->jumpCounter, 3);
  EXPECT_FALSE(active(&warning->gameObject()));
  EXPECT_FALSE(active(ramp));
  EXPECT_TRUE(jumpButton->interactable);
}

TEST_F(JumpRampTest, TheFirstWarningsTimerHidesASecondOneEarly) {
  manager->ShowWarning("first");
  run(1.f);
  manager->ShowWarning("second");
  EXPECT_EQ(warning->text, "second");
  // The first warning's 2 s end at 2.0 s. This check at 2.02 s finds the label hidden although the
  // second warning has had just 1.02 s.
  run(1.02f);
  EXPECT_FALSE(active(&warning->gameObject()));
}

TEST_F(JumpRampTest, APlacedRampGoesAway30sAfterItWentDownAndEachPlacementRestartsTheClock) {
  pressAndWait();
  // The second press comes about 23 s after the first. If the first clock kept running it would
  // hide the ramp some 7 s later, well inside the 29.9 s wait below.
  run(20.f);
  car->transform().setPosition({0.f, 0.f, 40.f});
  press(jumpButton);
  EXPECT_EQ(ramp->transform().position().z, 45.f);
  run(29.9f);
  EXPECT_TRUE(active(ramp));
  run(0.2f);
  EXPECT_FALSE(active(ramp));
  // The effect is a child of the ramp, which is off by now, so its own flag is read instead of its
  // visibility.
  EXPECT_TRUE(effect->activeSelf());  // the effect object is the scene's: nothing here hides it
}

}  // namespace
}  // namespace qz::test
