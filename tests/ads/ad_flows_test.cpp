/*
 * Checks the helpers that join screens to the ad service: one passes a reward on to a screen's
 * method, the others show an interstitial and run the check of the scene's timer. A world without
 * a service or timer is tried first, then the same calls with them present.
 */
#include "ads/ad_flows.h"

#include <gtest/gtest.h>

#include "ad_service_fixture.h"

namespace qz::ads_test {
namespace {

// A screen whose advert button pays out through one of its own methods.
class RewardedScreen : public Component {
 public:
  int rewards = 0;
  void payOut() { ++rewards; }
};

// Each call of screen() makes a new object, so one screen can be destroyed while another goes on
// counting.
class AdFlowsTest : public AdServiceTest {
 protected:
  RewardedScreen* screen() { return world.createObject("Screen")->addComponent<RewardedScreen>(); }
};

TEST_F(AdFlowsTest, TheRewardReachesTheScreenOnlyWhileItExists) {
  RewardedScreen* first = screen();
  EXPECT_FALSE(showRewardedAdFor(*first, &RewardedScreen::payOut)) << "no ad service to ask";

  startedService();
  ASSERT_TRUE(showRewardedAdFor(*first, &RewardedScreen::payOut));
  frames(3);
  EXPECT_EQ(first->rewards, 0) << "nothing before the reward is earned";
  ASSERT_TRUE(net.grantReward());
  frames(3);
  EXPECT_EQ(first->rewards, 1);
  ASSERT_TRUE(net.closeAd());
  frames(3);

  RewardedScreen* gone = screen();
  ASSERT_TRUE(showRewardedAdFor(*gone, &RewardedScreen::payOut));
  frames(3);
  // The screen goes while its video is still up, so the reward arrives with no receiver left. The
  // first screen's count must not move either.
  world.destroy(&gone->gameObject());
  frames(1);
  ASSERT_TRUE(net.grantReward());
  frames(3);  // the reward finds its screen gone and calls nothing
  EXPECT_EQ(first->rewards, 1);
}

TEST_F(AdFlowsTest, TheTimerCheckFindsTheScenesTimerWhenThereIsOne) {
  EXPECT_EQ(checkSceneInterstitial(world), nullptr);
  startedService();
  // Null means only that no timer was found; the interstitial is still shown, as the count below
  // proves.
  EXPECT_EQ(showInterstitialAndCheckTimer(world), nullptr);
  frames(3);
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 1) << "the advert does not need a timer";
  ASSERT_TRUE(net.closeAd());
  frames(3);

  auto* timer = world.createObject("Timer")->addComponent<TimerScriptAD>();
  // 10 is low enough for the timer's check to raise it to 45; a value above 20 would be left as it
  // is.
  timer->myFloat = 10.f;
  EXPECT_EQ(showInterstitialAndCheckTimer(world), timer);
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f) << "a countdown nearly out starts again";
  frames(3);
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 2);
}

}  // namespace
}  // namespace qz::ads_test
