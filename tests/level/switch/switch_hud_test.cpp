// The gameplay HUD duties of the switch: nitro uses, the refill video, pause, and the race start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QZ_SaveData.h"
#include "core/core_fixture.h"
#include "level/controller/QZ_GameController.h"
#include "level/switch/switch_fixture.h"
#include "platform/services/input.h"

namespace qz::test {
namespace {

// One row of the nitro button table: the state before the press, from uses to wasOn, then what
// must hold after it. A label of "-" means the press must not touch the text, because the test
// writes that mark first.
struct NitroPress {
  const char* name;
  int uses;
  float gauge;  // fill of the nitro bar
  float nos;    // the car's nitro amount
  bool wasOn;
  bool nitroOn;
  int usesAfter;
  const char* label;
};

class SwitchNitro : public SwitchFixture, public ::testing::WithParamInterface<NitroPress> {};

TEST_P(SwitchNitro, OnePress) {
  const NitroPress& p = GetParam();
  // No frame runs between this setup and the press, so gauge and tank can be set to disagree. In
  // play the gauge follows the tank, and a frame here would overwrite it.
  gm->NosCount = p.uses;
  nosBar->setFillAmount(p.gauge);
  car->NoS = p.nos;
  car->nosActive = p.wasOn;
  nosText->text = "-";
  gm->activeNos();
  EXPECT_EQ(car->nosActive, p.nitroOn);
  EXPECT_EQ(gm->NosCount, p.usesAfter);
  EXPECT_EQ(nosText->text, p.label);
}

// The rows fix the order of the checks. A gauge at 0.15 or less comes first and turns nitro off at
// no cost, even with a full tank. Otherwise the tank must be full, so 99 does nothing, and a use
// must be left: 2 becomes 1, and 1 becomes 0 with the label "AD".
INSTANTIATE_TEST_SUITE_P(
    SwitchPresses, SwitchNitro,
    ::testing::Values(NitroPress{"FullTankSpendsAUse", 2, 1.f, 100.f, false, true, 1, "1"},
                      NitroPress{"LastUseShowsAD", 1, 1.f, 100.f, false, true, 0, "AD"},
                      NitroPress{"LowGaugeSwitchesOffForFree", 2, 0.15f, 100.f, true, false, 2, "-"},
                      NitroPress{"LowGaugeWinsOverAFullTank", 1, 0.1f, 100.f, false, false, 1, "-"},
                      NitroPress{"NotFullDoesNothing", 2, 0.5f, 99.f, false, false, 2, "-"},
                      NitroPress{"NoUsesAndNoAdServiceDoesNothing", 0, 1.f, 100.f, false, false, 0, "-"}),
    [](const ::testing::TestParamInfo<NitroPress>& c) { return std::string(c.param.name); });

// The gauge is the car's nitro: burning it down brings the gauge to the low mark, where the
// button switches nitro off without spending a use.
TEST_F(SwitchFixture, TheGaugeFollowsTheCarsNitroDownToTheFreeSwitchOff) {
  car->NoS = 100.f;
  // The gauge is refreshed by a frame, not by setting NoS, so one step must pass before it reads
  // 100 / 100.
  run(kStep);
  EXPECT_FLOAT_EQ(nosBar->fillAmount(), 1.f);
  gm->activeNos();
  ASSERT_TRUE(car->nosActive);
  EXPECT_EQ(gm->NosCount, 1);

  Input::setAxis("Vertical", 1.f);
  // Stops near 12, a gauge of about 0.12, to be clearly under the 0.15 mark when the button is
  // pressed again. The frame limit, 20 s, ends the loop if the nitro never burns.
  for (int frames = 0; car->NoS > 12.f && frames < 1000; ++frames) run(kStep);
  EXPECT_LT(car->NoS, 15.f) << "the car burns its nitro while the button has it on";
  EXPECT_NEAR(nosBar->fillAmount(), car->NoS / 100.f, 0.01f);
  gm->activeNos();
  EXPECT_FALSE(car->nosActive);
  EXPECT_EQ(gm->NosCount, 1) << "switching off at the low mark is free";

  Input::setAxis("Vertical", 0.f);
  const float regained = car->NoS;
  run(2.f);
  EXPECT_GT(car->NoS, regained);
  EXPECT_NEAR(nosBar->fillAmount(), car->NoS / 100.f, 0.01f) << "and it fills again with the car";
}

TEST_F(SwitchFixture, NoUsesLeftOffersTheVideoWhoseRewardGivesTwoBack) {
  std::vector<std::string> calls;
  // The provider writes each request into the local list, and only the rewarded format is marked
  // ready.
  auto* ads = world.createObject("AdMediation")->addComponent<AdMediation_Handler>();
  auto provider = std::make_unique<RecordingAdProvider>(calls);
  provider->ready[size_t(AdFormat::Rewarded)] = true;
  ads->setProvider(std::move(provider));
  run(0.1f);

  gm->NosCount = 0;
  car->NoS = 99.f;
  gm->activeNos();
  EXPECT_TRUE(calls.empty());  // a video is offered only with a full tank

  car->NoS = 100.f;
  gm->activeNos();
  ASSERT_EQ(calls, std::vector<std::string>{"show rewarded"});
  // Asking for the video gives nothing by itself; the uses come back only when the reward is
  // reported.
  EXPECT_EQ(gm->NosCount, 0);
  AdMediation_Handler::NotifyReward();
  EXPECT_EQ(gm->NosCount, 2);
  EXPECT_EQ(nosText->text, "2");
  // The provider writes to a list that lives in this test, so it is removed before that list goes
  // out of scope.
  world.destroy(&ads->gameObject());
  run(0.1f);
}

TEST_F(SwitchFixture, PauseTwiceRunsAgainWithSound) {
  gm->Pause();
  EXPECT_EQ(world.timeScale(), 0.f);
  EXPECT_TRUE(AudioMixer::paused());
  gm->Pause();
  EXPECT_EQ(world.timeScale(), 1.f);
  EXPECT_FALSE(AudioMixer::paused());
  // Pausing and resuming go through the same call, and both are recorded under this one event.
  EXPECT_EQ(analyticsRecorder().count("GamePause"), 2);
}

TEST_F(SwitchFixture, RaceStartKeepsOnlyTheChosenCarAndStartsItsEngine) {
  QZ_SaveData::Instance().finalPlayer(1);
  // A second set of references, kept apart from the controller's own list, so that the test can
  // still ask afterwards which cars were destroyed.
  std::vector<Ref<GameObject>> players;
  auto* gc = world.createObject("GameController")->addComponent<QZ_GameController>();
  gc->freeMode = true;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = world.createObject("Player" + std::to_string(i));
    c->setActive(false);
    players.emplace_back(c);
    gc->players.emplace_back(c);
  }
  car->engineRunning = false;
  int raised = 0;
  // Subscribed before the new manager exists, as the event comes in its first frames. It is static
  // and the handler captures a local counter, so it must be unsubscribed before the test ends.
  const Subscription sub = GameplayManager::OnRaceStarted.subscribe([&] { ++raised; });

  auto* fresh = world.createObject("Manager2")->addComponent<GameplayManager>();
  fresh->targetTime = 42.f;
  fresh->currentPlayerCar = car;
  // The newest manager takes over the shared instance as soon as it is added, before any frame
  // runs.
  EXPECT_EQ(GameplayManager::instance.get(), fresh);
  run(0.1f);
  GameplayManager::OnRaceStarted.unsubscribe(sub);

  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(fresh->timer, 42.f);
  EXPECT_EQ(fresh->NosCount, 2);
  EXPECT_TRUE(car->engineRunning);
  // The stored choice is index 1: that car is switched on, and the references to cars 0 and 2 turn
  // empty because both are destroyed.
  EXPECT_FALSE(players[0]);
  ASSERT_TRUE(players[1]);
  EXPECT_TRUE(players[1]->activeSelf());
  EXPECT_FALSE(players[2]);
}

TEST_F(SwitchFixture, AMissingStartCarOnlySkipsTheEngineStart) {
  int raised = 0;
  const Subscription sub = GameplayManager::OnRaceStarted.subscribe([&] { ++raised; });
  // No currentPlayerCar is given. The race start must still be announced and the two nitro uses
  // handed out.
  auto* fresh = world.createObject("Manager2")->addComponent<GameplayManager>();
  run(0.1f);
  GameplayManager::OnRaceStarted.unsubscribe(sub);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(fresh->NosCount, 2);
}

}  // namespace
}  // namespace qz::test
