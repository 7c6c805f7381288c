/*
 * Calls one timer operation at a time from a known state and compares the timer's fields, the time
 * scale, the warning panel and the adverts shown with a table row. Each row names the operation by
 * member pointer, so a new case needs only a new row. A separate test checks that the timer does
 * nothing by itself while frames pass.
 */
#include "ads/TimerScriptAD.h"

#include <gtest/gtest.h>

#include "ad_service_fixture.h"
#include "platform/prefs/prefs.h"

namespace qz::ads_test {
namespace {

// One row of the table: the state before the call, then what must hold two frames after it. `name`
// also becomes the test's name, so it must be unique and may contain only letters, digits and
// underscores.
struct TimerCase {
  const char* name;
  void (TimerScriptAD::*operation)();
  float myFloatBefore;
  bool flagsBefore;  // showAD and missionStart before the call
  bool withService;
  // After:
  float myFloat;
  bool missionStart;
  bool showAD;
  bool panelActive;
  float timeScale;
  int interstitials;
};

class TimerScriptADTest : public AdServiceTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerScriptADTest, Operation) {
  const TimerCase& c = GetParam();
  // The service is optional because closePanel must resume the game either way, and shows an
  // interstitial only when a service exists.
  if (c.withService) startedService();
  GameObject* panel = world.createObject("AdWarning");
  auto* timer = world.createObject("Timer")->addComponent<TimerScriptAD>();
  timer->adObject = panel;
  timer->myFloat = c.myFloatBefore;
  // Both flags start with the same value, so a row whose flags differ afterwards shows which one
  // the operation changed: missionCompleted, for instance, clears missionStart and leaves showAD
  // set.
  timer->showAD = timer->missionStart = c.flagsBefore;
  // Starts from a stopped game, so an operation that resumes it is seen as a change from 0 to 1.
  world.setTimeScale(0.f);
  // Read after the setup, so writes made while the service starts are not blamed on the timer.
  const auto writes = Prefs::writeCount();

  (timer->*c.operation)();
  frames(2);

  EXPECT_FLOAT_EQ(timer->myFloat, c.myFloat);
  EXPECT_EQ(timer->missionStart, c.missionStart);
  EXPECT_EQ(timer->showAD, c.showAD);
  EXPECT_EQ(timer->panelActive, c.panelActive);
  EXPECT_FLOAT_EQ(world.timeScale(), c.timeScale);
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), c.interstitials);
  // The warning panel: only the closing operations hide it.
  const bool hides = c.operation == &TimerScriptAD::checkInterstitial || c.operation == &TimerScriptAD::simpleClosed ||
                     c.operation == &TimerScriptAD::closePanel;
  EXPECT_EQ(panel->activeSelf(), !hides);
  EXPECT_EQ(Prefs::writeCount(), writes) << "the timer writes no preference";
}

// clang-format off
const TimerCase kTimerCases[] = {
  // name                          operation                          before flags  service   myFloat mission showAD panel scale ads
  {"checkKeeps45",               &TimerScriptAD::checkInterstitial,  45.f,  true,  false,   45.f,   true,   true,  false, 0.f, 0},
  {"checkRaisesAt20",            &TimerScriptAD::checkInterstitial,  20.f,  false, false,   45.f,   false,  false, false, 0.f, 0},
  {"checkKeepsAbove20",          &TimerScriptAD::checkInterstitial,  20.5f, false, false,   20.5f,  false,  false, false, 0.f, 0},
  {"startMissionAdds40Below15",  &TimerScriptAD::startMission,       10.f,  false, false,   50.f,   true,   false, false, 0.f, 0},
  {"startMissionKeeps15",        &TimerScriptAD::startMission,       15.f,  false, false,   15.f,   true,   false, false, 0.f, 0},
  {"missionCompletedClears",     &TimerScriptAD::missionCompleted,   10.f,  true,  false,   10.f,   false,  true,  false, 0.f, 0},
  {"simpleClosedResumesGame",    &TimerScriptAD::simpleClosed,       5.f,   false, false,   45.f,   false,  false, false, 1.f, 0},
  {"closePanelWithoutService",   &TimerScriptAD::closePanel,         30.f,  false, false,   30.f,   false,  false, false, 1.f, 0},
  {"closePanelShowsInterstitial",&TimerScriptAD::closePanel,         30.f,  false, true,    30.f,   false,  false, false, 1.f, 1},
  {"afterRateUsResets",          &TimerScriptAD::afterRateUs,        12.f,  true,  false,   45.f,   true,   false, false, 0.f, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(All, TimerScriptADTest, ::testing::ValuesIn(kTimerCases),
                         [](const ::testing::TestParamInfo<TimerCase>& param) { return std::string(param.param.name); });

TEST_F(AdServiceTest, TimerHasNoRunningBehaviourOfItsOwn) {
  GameObject* panel = world.createObject("AdWarning");
  panel->setActive(false);
  auto* timer = world.createObject("Timer")->addComponent<TimerScriptAD>();
  timer->adObject = panel;
  timer->showAD = true;
  // At 60 frames a second this is two seconds. A timer that counted down by itself would have left
  // 45 by then, and one that reacted to showAD could have opened the panel.
  frames(120);
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace qz::ads_test
