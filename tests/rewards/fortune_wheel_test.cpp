// The fortune wheel's own rules on the shipped scene: where slots and lights sit, where a spin
// ends, the pointer and the pegs in the 2D physics, the payouts, the double and the ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/pref_keys.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/services/log.h"
#include "platform/ui/plane_view.h"
#include "rewards/DotForSound.h"
#include "rewards/DotLight.h"
#include "rewards/WheelPart.h"
#include "rewards/wheel_fixture.h"

namespace qz::test {
namespace {

// Counts the pegs that strike the object it sits on.
class StrikeCounter : public Component, public Contact2DListener {
 public:
  int strikes = 0;
  std::set<const GameObject*> pegs;
  void onCollisionEnter2D(const Collision2D& c) override {
    ++strikes;
    if (c.gameObject && c.gameObject->getComponent<DotForSound>()) pegs.insert(c.gameObject);
  }
};

float wrapped(float degrees) {
  const float w = std::fmod(degrees, 360.f);
  return w < 0.f ? w + 360.f : w;
}

class Wheel : public WheelFixture {};

TEST_F(Wheel, SlotsAndLightsTakeTheirPlacesAroundTheRim) {
  openWheel();
  EXPECT_EQ(wheel->anglePerReward, 30.f);
  ASSERT_EQ(wheel->wheelParts.size(), 12u);
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(wheel->wheelParts[size_t(i)]->transform().localEulerAngles().z, wrapped(-30.f * float(i)), 1e-3f)
        << "slot " << i;
  ASSERT_EQ(wheel->lightObjs.size(), 28u);
  EXPECT_EQ(wheel->anglePerLight, 10.f);
  // Lights 0 to 6 take steps 0 to 6; steps 7 to 13 stay dark; light 7 takes step 14.
  const std::pair<int, float> lights[] = {{0, 0.f}, {6, -60.f}, {7, -140.f}, {13, -200.f}, {27, -340.f}};
  for (const auto& [light, angle] : lights)
    EXPECT_NEAR(wheel->lightObjs[size_t(light)]->transform().localEulerAngles().z, wrapped(angle), 1e-3f)
        << "light " << light;
  // Each slot shows its own prize.
  frames(1);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(wheel->wheelParts[size_t(i)]->valueText->text, std::to_string(config->prizes[size_t(i)]));
}

TEST_F(Wheel, TheAnglesFollowTheCountsOfPrizesAndLights) {
  struct Case {
    int prizes, lights;
    float perReward, perLight;
  };
  const Case cases[] = {{12, 28, 30.f, 10.f}, {8, 7, 45.f, 25.f}, {7, 10, 51.f, 21.f}, {0, 29, 0.f, 10.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.prizes) + " prizes, " + std::to_string(c.lights) + " lights");
    reset();
    world.beginBuild();
    GameObject* panel = world.createObject("Wheel");
    panel->addComponent<FortuneWheelConfig>()->prizes = std::vector<int>(size_t(c.prizes), 10);
    auto* w = panel->addComponent<FortuneWheel>();
    GameObject* parts = world.createObject("Parts", &panel->transform());
    GameObject* lights = world.createObject("Lights", &panel->transform());
    for (int i = 0; i < c.prizes; ++i) world.createObject("Part", &parts->transform())->addComponent<WheelPart>();
    for (int i = 0; i < c.lights; ++i) world.createObject("Light", &lights->transform())->addComponent<DotLight>();
    w->wheelPartsParent = parts;
    w->lightsParent = lights;
    world.endBuild();
    EXPECT_EQ(w->anglePerReward, c.perReward);
    EXPECT_EQ(w->anglePerLight, c.perLight);
    if (c.prizes > 1) {
      EXPECT_NEAR(parts->transform().child(1).localEulerAngles().z, wrapped(-c.perReward), 1e-3f);
    }
    const int last = c.lights - 1, step = last < 7 ? last : last + 7;
    EXPECT_NEAR(lights->transform().child(size_t(last)).localEulerAngles().z, wrapped(-float(step) * c.perLight),
                1e-3f);
  }
}

// Twelve spins in a row, one to each slot: the wheel stops at the slot's angle, the pointer's
// trigger names that slot, and it pays that slot's prize; the pegs strike the pointer on the way
// and the pointer swings back.
TEST_F(Wheel, EverySpinStopsOnTheChosenSlotAndPaysItsPrize) {
  openWheel();
  GameObject* pointer = object(std::string(kPanel) + "/WheelView/Wheel/Pointer");
  auto* strikes = pointer->addComponent<StrikeCounter>();
  const int order[] = {5, 0, 11, 3, 3, 8, 1, 10, 6, 2, 9, 4, 7};
  int paid = 0;
  for (int slot : order) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const float from = wheelAngle();
    strikes->strikes = 0;
    float widest = 0.f, turned = 0.f, last = from;
    spinTo(slot);
    EXPECT_TRUE(wheel->spinning);
    run(float(config->duration) + 0.1f, [&] {
      widest = std::max(widest, std::fabs(Mathf::deltaAngle(0.f, pointer->transform().eulerAngles().z)));
      turned += Mathf::deltaAngle(last, wheelAngle());
      last = wheelAngle();
    });
    // The end angle is 30 degrees a slot plus four whole turns (slot 5 from rest: 1590).
    EXPECT_NEAR(turned, 30.f * float(slot) + 1440.f - from, 0.5f);
    EXPECT_NEAR(wheelAngle(), wrapped(30.f * float(slot)), 1e-3f);
    EXPECT_EQ(wheel->SelectedReward(), slot);
    paid += config->prizes[size_t(slot)];
    EXPECT_EQ(coins(), paid);
    // Four extra turns and the way from the last slot: a peg passes the pointer every 30 degrees,
    // and at full speed a few pass while the pointer is still swinging back from the last one.
    const float travelled = 30.f * float(slot) + 1440.f - from;
    EXPECT_GE(strikes->strikes, int(travelled / 30.f * 0.6f));
    EXPECT_GT(widest, 5.f) << "the pointer swings";
    EXPECT_LE(widest, 55.5f) << "no further than its hinge lets it";
    run(2.6f);
    EXPECT_FALSE(wheel->spinning);
    EXPECT_NEAR(Mathf::deltaAngle(0.f, pointer->transform().eulerAngles().z), 0.f, 3.f) << "back at rest";
  }
  EXPECT_GT(audio->silentDevice()->count(AudioEventKind::Play, "wheel_tick"), 100);
}

// Turned slowly, every peg that passes strikes the pointer: once as it pushes the pointer aside,
// at most once more as the pointer drops back onto it.
TEST_F(Wheel, EachPegStrikesThePointerAsItPasses) {
  openWheel();
  GameObject* pointer = object(std::string(kPanel) + "/WheelView/Wheel/Pointer");
  auto* strikes = pointer->addComponent<StrikeCounter>();
  auto* body = wheel->wheelToRotate->getComponent<Rigidbody2D>();
  ASSERT_TRUE(body);
  float angle = 0.f;
  run(6.f, [&] {
    angle += 60.f * step();
    body->moveRotation(angle);
  });
  EXPECT_EQ(strikes->pegs.size(), 12u);
  EXPECT_GE(strikes->strikes, 12);
  EXPECT_LE(strikes->strikes, 24);
}

TEST_F(Wheel, APrizePaysTheCoinsAtOnceAndTheCounter2Point5SecondsLater) {
  openWheel();
  ASSERT_EQ(wheel->Coins(), 300);
  spinTo(0);  // 100
  pass(float(config->duration) + 0.05f);
  EXPECT_EQ(coins(), 100);
  EXPECT_EQ(Prefs::getInt("LevelPoints"), 400);
  EXPECT_EQ(text(std::string(kPanel) + "/Prize/Won"), "100");
  EXPECT_TRUE(spinButton()->interactable);
  pass(0.7f);
  EXPECT_EQ(text(std::string(kPanel) + "/Coins"), "350") << "counting up";
  pass(1.f);
  EXPECT_EQ(text(std::string(kPanel) + "/Coins"), "400");
  EXPECT_TRUE(active(wheel->obj)) << "the double is offered 1.5 s after the stop";
  EXPECT_EQ(wheel->Coins(), 300);
  pass(1.f);
  EXPECT_EQ(wheel->Coins(), 400);
  EXPECT_EQ(wheel->SelectedReward(), 0);
  EXPECT_FALSE(wheel->spinning);
  EXPECT_FALSE(active(wheel->winParticles));
  EXPECT_EQ(text(std::string(kPanel) + "/Coins"), "400");
  // The counter is kept when the app pauses.
  world.setApplicationPaused(true);
  EXPECT_EQ(Prefs::getInt("COINS_COUNT"), 400);
}

// The double pays the slot the wheel stopped on, although the payout has put the pointer's slot
// back to 0 by the time the video ends; a video that reports twice pays once.
TEST_F(Wheel, TheDoublePaysTheSlotWonOnce) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  openWheel();
  spinTo(5);  // 1000
  pass(float(config->duration) + 3.f);
  ASSERT_EQ(wheel->SelectedReward(), 0);
  ASSERT_EQ(coins(), 1000);
  const int counter = wheel->Coins();

  wheel->watch2X();
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  LogCapture log;
  AdMediation_Handler::NotifyReward();
  AdMediation_Handler::NotifyReward();
  EXPECT_EQ(coins(), 2000);
  EXPECT_EQ(log.count("paid once only"), 1);
  EXPECT_EQ(text(std::string(kPanel) + "/Prize/Doubled"), "1000");
  EXPECT_EQ(Prefs::getInt("LevelPoints"), 1000 + 2 * counter);
  pass(1.1f);
  EXPECT_FALSE(active(object(kPanel))) << "the wheel closes a second after the double";
  EXPECT_EQ(wheel->Coins(), counter + 1000) << "the counter takes the double as the panel closes";
  EXPECT_FALSE(wheel->spinning);

  wheel->doubleCoin();  // a second double of the same spin
  EXPECT_EQ(coins(), 2000);
}

TEST_F(Wheel, ASpinIsIgnoredWhileOneRunsAndThePointersSlotIsClamped) {
  openWheel();
  spinTo(2);
  const float before = wheelAngle();
  pass(1.f);
  spinTo(9);  // ignored
  pass(float(config->duration));
  EXPECT_NE(wheelAngle(), before);
  EXPECT_EQ(wheel->SelectedReward(), 2);
  for (auto [set, got] : {std::pair{12, 11}, {40, 11}, {-3, 0}, {7, 7}}) {
    wheel->SelectedReward(set);
    EXPECT_EQ(wheel->SelectedReward(), got) << set;
  }
  EXPECT_EQ(text(std::string(kPanel) + "/Selected"), "300") << "while spinning: slot 7's prize";
  pass(3.f);
  EXPECT_EQ(text(std::string(kPanel) + "/Selected"), "") << "at rest: nothing";
}

TEST_F(Wheel, FiveTicksOverlapAndASixthIsDropped) {
  openWheel();
  for (int i = 0; i < 6; ++i) wheel->PlayHitClip();
  frames(1);
  int playing = 0;
  for (const auto& s : wheel->audSource) playing += s->isPlaying();
  EXPECT_EQ(playing, 5);
  EXPECT_EQ(audio->silentDevice()->count(AudioEventKind::Play, "wheel_tick"), 5);
  pass(0.2f);
  wheel->PlayHitClip();
  frames(1);
  EXPECT_EQ(audio->silentDevice()->count(AudioEventKind::Play, "wheel_tick"), 6) << "a source is free again";
}

TEST_F(Wheel, TheLightsBlinkAtRestAndChaseWhileSpinning) {
  openWheel();
  const Sprite* on = Sprites::find("wheel_light_on");
  auto lit = [&] {
    std::vector<int> out;
    for (int i = 0; i < int(wheel->lightObjs.size()); ++i)
      if (wheel->lightObjs[size_t(i)]->spRend->sprite == on) out.push_back(i);
    return out;
  };
  pass(0.21f);
  const std::vector<int> odd = lit();
  ASSERT_EQ(odd.size(), 14u);
  for (int i : odd) EXPECT_EQ(i % 2, 1);
  pass(0.2f);
  for (int i : lit()) EXPECT_EQ(i % 2, 0) << "the even ones take their turn";
  spinTo(3);
  pass(0.07f);
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 10, 11, 20, 21})) << "three chasers";
  pass(0.2f);
  EXPECT_EQ(lit(), (std::vector<int>{2, 3, 12, 13, 22, 23}));
  // Closing the panel stops the routines; opening it again starts the resting blink.
  pass(float(config->duration) + 3.f);
  QZ_MainMenu::instance->ToggleSpinWheeler();
  frames(1);
  QZ_MainMenu::instance->ToggleSpinWheeler();
  pass(0.21f);
  EXPECT_FALSE(lit().empty());
}

}  // namespace
}  // namespace qz::test
