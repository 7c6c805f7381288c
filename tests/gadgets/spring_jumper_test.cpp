// The spring-jump button: the stock and its label, the advert refill, the impulse, and the wider
// chase view while the button cools down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "gadgets/SpringJumper.h"
#include "gadgets/gadgets_fixture.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz::test {
namespace {

// Tests SpringJumper on a car that rests on its wheels, using the change in vertical speed as the
// measure of a jump. SetUp wires a button, a label, a chase camera and an effect template to the
// jumper and lets the scene settle. Button presses cover the whole chain of stock, jump, view and
// cooldown, whereas the impulse cases call PerformJump directly and leave the button out. The
// jumper reads the camera's field of view when it is created, before SetUp assigns the camera, so
// a test that needs the view restored sets originalFOV itself.
class SpringJumpTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    carObject = spawn("Car_Sport", {0.f, 0.05f, 0.f});
    ASSERT_TRUE(carObject);
    car = carObject->getComponent<Car>();
    cam = world.createObject("Camera")->addComponent<ChaseCamera>();
    cam->TPS.minimumFOV = 55.f;
    jumpButton = button("SpringBtn");
    count = label("Count");
    jumper = world.createObject("SpringJump")->addComponent<SpringJumper>();
    jumper->springJumpButton = jumpButton;
    jumper->jumpCounterText = count;
    jumper->PlayerCam = cam;
    jumper->jumpEffect = assets().templateAsset("SpringJumpEffect");
    jumper->followPlayerCar(*carObject);
    run(1.f);  // the car settles on its wheels
  }

  // Reads through car->rigid, so it must not be called once the body has been removed.
  float rise() const { return car->rigid->velocity().y; }

  GameObject* carObject = nullptr;
  Car* car = nullptr;
  ChaseCamera* cam = nullptr;
  Button* jumpButton = nullptr;
  Text* count = nullptr;
  SpringJumper* jumper = nullptr;
};

TEST_F(SpringJumpTest, CreatedWithASoundSourceAndTheScenesFieldOfView) {
  EXPECT_TRUE(jumper->soundSource);
  EXPECT_EQ(jumper->originalFOV, 0.f) << "the camera was named after the jumper was created";
  auto* fresh = world.createObject("Fresh");
  // An inactive object puts off the component's start-up until setActive(true). PlayerCam is in
  // place by then, so the new jumper picks up 55 where the fixture's jumper got 0.
  fresh->setActive(false);
  auto* other = fresh->addComponent<SpringJumper>();
  other->PlayerCam = cam;
  fresh->setActive(true);
  EXPECT_EQ(other->originalFOV, 55.f);
  EXPECT_EQ(count->text, "5");
  EXPECT_EQ(jumper->jumpCount, 5);
}

// One entry in labels means one press. The check on the lift treats index 5, the sixth press, as
// the advert press, so the stock must run out after exactly five.
struct StockRun {
  const char* name;
  bool adService;
  std::vector<std::string> labels;  // after each press
  int interstitials;
  bool buttonOnAtTheEnd;
};

class SpringJumpStock : public SpringJumpTest, public ::testing::WithParamInterface<StockRun> {};

TEST_P(SpringJumpStock, PressesInARow) {
  const StockRun& r = GetParam();
  if (r.adService) startAds();
  for (size_t i = 0; i < r.labels.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    // Lets the car come to rest after the previous jump, so before is not taken in mid-bounce.
    run(1.f);
    const float before = rise();
    const bool advertPress = i == 5;
    press(jumpButton);
    EXPECT_EQ(count->text, r.labels[i]);
    // Every jump but the advert press lifts the car.
    EXPECT_NEAR(rise() - before, advertPress ? 0.f : 500.f / 1250.f, 1e-4f);
    // Outlasts the 3 s cooldown; otherwise the next press would meet a button that is still off.
    run(3.02f);
    net.closeAd();
  }
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), r.interstitials);
  EXPECT_EQ(events("SpringJump_Button_Pressed"), 5);
  // The regain event is logged in both runs, with or without a service to show the advert, so it
  // counts presses and not adverts shown.
  EXPECT_EQ(events("SpringJump_Regain_ByAd"), 1);
  EXPECT_EQ(readPref(keys::adShowMore), r.adService ? 5 : 0);
  EXPECT_FALSE(hasPref(keys::loadInterstitialAD));
  EXPECT_EQ(jumpButton->interactable, r.buttonOnAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Spring, SpringJumpStock,
    ::testing::Values(
        // The sixth press refills without a jump, and the button is back at once.
        StockRun{"WithTheAdService", true, {"4", "3", "2", "1", "AD", "5"}, 1, true},
        // Without the ad service the sixth press leaves the button off for good.
        StockRun{"WithoutTheAdService", false, {"4", "3", "2", "1", "AD", "AD"}, 0, false}),
    [](const ::testing::TestParamInfo<StockRun>& c) { return std::string(c.param.name); });

// tilt turns the car before the jump, to separate a push along the world's up from one along the
// car's own.
struct Impulse {
  const char* name;
  float mass, jumpForce;
  Vector3 tilt;  // the car's pitch, heading and roll
};

class SpringJumpImpulse : public SpringJumpTest, public ::testing::WithParamInterface<Impulse> {};

TEST_P(SpringJumpImpulse, RaisesTheUpwardSpeedByForceOverMassInWorldTerms) {
  const Impulse& c = GetParam();
  car->rigid->setMass(c.mass);
  // Without gravity, and at 5 m up clear of the ground, nothing but the jump changes the vertical
  // speed.
  car->rigid->setUseGravity(false);
  carObject->transform().setPositionAndRotation({0.f, 5.f, 0.f}, Quaternion::euler(c.tilt));
  car->rigid->setVelocity({1.f, 0.f, 2.f});
  jumper->jumpForce = c.jumpForce;
  frames(1);
  const Vector3 before = car->rigid->velocity();
  // Called between two velocity readings with no frame in between, so the difference is the
  // impulse alone.
  jumper->PerformJump();
  const Vector3 after = car->rigid->velocity();
  // Speed gained is force over mass, whatever the tilt: 500 / 1000 = 0.5, 7500 / 1250 = 6 and 2000
  // / 800 = 2.5 m/s. A push along the car's own up would give almost no rise in the OnItsSide
  // case.
  EXPECT_NEAR(after.y - before.y, c.jumpForce / c.mass, 1e-4f);
  EXPECT_NEAR(after.x, before.x, 1e-5f);
  EXPECT_NEAR(after.z, before.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Spring, SpringJumpImpulse,
                         ::testing::Values(Impulse{"OneTonneDefault", 1000.f, 500.f, {}},
                                           Impulse{"ThisSceneCar", 1250.f, 7500.f, {}},
                                           Impulse{"OnItsSide", 1000.f, 500.f, {0.f, 30.f, 90.f}},
                                           Impulse{"NoseDown", 800.f, 2000.f, {60.f, 0.f, 0.f}}),
                         [](const ::testing::TestParamInfo<Impulse>& c) { return std::string(c.param.name); });

TEST_F(SpringJumpTest, AJumpWidensTheChaseViewUntilTheButtonIsBack) {
  // The fixture's jumper holds 0 here, so the value to go back to is supplied by hand.
  jumper->originalFOV = 55.f;
  press(jumpButton);
  EXPECT_EQ(cam->TPS.minimumFOV, 90.f);
  EXPECT_FALSE(jumpButton->interactable);
  ASSERT_TRUE(world.findByPath("/SpringJumpEffect"));
  // 2.98 s and 3.02 s bracket the 3 s cooldown. The view and the button have to change back
  // together.
  run(2.98f);
  EXPECT_EQ(cam->TPS.minimumFOV, 90.f);
  EXPECT_FALSE(jumpButton->interactable);
  run(0.04f);
  EXPECT_EQ(cam->TPS.minimumFOV, 55.f);
  EXPECT_TRUE(jumpButton->interactable);
}

TEST_F(SpringJumpTest, ACarWithoutABodyStillSpendsAJumpAndCoolsDown) {
  world.destroy(car->rigid.get());
  frames(1);
  // The body is destroyed and the car's reference cleared, so the jumper finds a car with no rigid
  // to push.
  car->rigid.reset();
  press(jumpButton);
  // The stock, the wider view and the cooldown do not depend on the body; just the push and its
  // effect are left out.
  EXPECT_EQ(count->text, "4");
  EXPECT_EQ(cam->TPS.minimumFOV, 90.f);
  EXPECT_FALSE(jumpButton->interactable);
  EXPECT_FALSE(world.findByPath("/SpringJumpEffect")) << "no effect without a jump";
}

TEST_F(SpringJumpTest, WithoutACarTheButtonDoesNothing) {
  // With no car the press stops before the stock, the cooldown and the event, unlike the case of a
  // car that merely lacks a body.
  jumper->carController.reset();
  world.destroy(carObject);
  frames(1);
  press(jumpButton);
  EXPECT_EQ(count->text, "5");
  EXPECT_TRUE(jumpButton->interactable);
  EXPECT_EQ(events("SpringJump_Button_Pressed"), 0);
}

}  // namespace
}  // namespace qz::test
