// The placement components' own rules, each with the simulated network behind the ad service.
#include <gtest/gtest.h>

#include "ad_service_fixture.h"
#include "ads/FakeScreen.h"
#include "ads/GameController.h"
#include "ads/TimerScriptAD.h"
#include "ads/bigBannerCalling.h"
#include "ads/gameplayInter.h"
#include "ads/mapOff.h"
#include "ads/openAD.h"
#include "core/QZ_SaveData.h"
#include "core/rewardVideo.h"
#include "platform/minimap/minimap.h"
#include "platform/prefs/prefs.h"
#include "platform/services/browser.h"
#include "platform/ui/image.h"

namespace qz::ads_test {
namespace {

// Gives the placement tests a warning timer with a known countdown and a count of the
// interstitials the simulated network has shown. The count runs over the whole test, so a second
// request shows as 2, not 1.
class PlacementTest : public AdServiceTest {
 protected:
  // The countdown starts at 10 because a placement's timer check raises it to 45: reading 45 later
  // shows that the check ran. The panel is kept in timerPanel so that a test can see whether it
  // was hidden.
  TimerScriptAD* addTimer() {
    timerPanel = world.createObject("AdWarning");
    auto* timer = world.createObject("Timer")->addComponent<TimerScriptAD>();
    timer->adObject = timerPanel;
    timer->myFloat = 10.f;
    return timer;
  }
  int interstitials() const { return net.shownCount(AdFormat::Interstitial); }
  GameObject* timerPanel = nullptr;
};

TEST_F(PlacementTest, LoadingOverlayFillsInFiveSecondsAsksOncePastPointEightAndHidesAtOne) {
  startedService();
  TimerScriptAD* timer = addTimer();
  GameObject* overlay = world.createObject("Overlay");
  // Inactive while it is wired up, so that the opening under test is the setActive(true) below,
  // with time already stopped.
  overlay->setActive(false);
  auto* bar = world.createObject("Bar")->addComponent<Image>();
  auto* screen = overlay->addComponent<FakeScreen>();
  screen->fillBar = bar;

  // Opened while the game is paused: nothing moves and nothing is asked for.
  world.setTimeScale(0.f);
  overlay->setActive(true);
  // Twice the five seconds a fill takes, so a bar that ignored the time scale would be full by
  // now.
  run(10.f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
  EXPECT_TRUE(net.isVisible(AdFormat::MRec));
  EXPECT_EQ(interstitials(), 0);
  EXPECT_FALSE(Prefs::hasKey("AdMore"));

  // Time still stands, so the bar stays exactly on the threshold; the step needs more than 0.8,
  // which the first moving frame gives.
  bar->setFillAmount(FakeScreen::fillThreshold);
  frames(2);
  EXPECT_FALSE(screen->oneTime) << "at 0.8 exactly nothing yet";
  world.setTimeScale(1.f);
  frames(1);
  EXPECT_TRUE(screen->oneTime);
  frames(1);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(Prefs::getInt("AdMore"), 1);
  EXPECT_EQ(Prefs::getInt("loadInterstitialAD"), 5);
  EXPECT_FALSE(net.isVisible(AdFormat::MRec));
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f);
  EXPECT_FALSE(timerPanel->activeSelf());
  // The bar fills 0.2 a second, so the last 0.2 from 0.8 takes one second; 1.1 leaves a small
  // margin.
  ASSERT_TRUE(runUntil([&] { return !overlay->activeSelf(); }, 1.1f)) << "the full bar hides the overlay";
  EXPECT_EQ(interstitials(), 1);

  // A second showing starts again from an empty bar and asks again.
  net.closeAd();
  frames(3);
  overlay->setActive(true);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
  run(5.2f);
  EXPECT_EQ(interstitials(), 2);
}

// startedService is not called, so the overlay finds no ad service. It still marks its step as
// done and hides when full, but leaves both keys unwritten, since nothing was asked for.
TEST_F(PlacementTest, LoadingOverlayWithoutTheServiceWritesNoPacingKey) {
  GameObject* overlay = world.createObject("Overlay");
  auto* screen = overlay->addComponent<FakeScreen>();
  screen->fillBar = world.createObject("Bar")->addComponent<Image>();
  run(5.5f);
  EXPECT_TRUE(screen->oneTime);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FALSE(Prefs::hasKey("AdMore"));
  EXPECT_FALSE(Prefs::hasKey("loadInterstitialAD"));
}

TEST_F(PlacementTest, BannerPanelShowsTheRectangleForItsOpenSpanAndAsksForAnInterstitialEachOpening) {
  startedService();
  GameObject* panel = world.createObject("Panel");
  panel->setActive(false);
  // The flag is set while the panel is inactive, so the first opening already sees it.
  panel->addComponent<bigBannerCalling>()->interstitial = true;
  panel->setActive(true);
  frames(2);
  EXPECT_TRUE(net.isVisible(AdFormat::MRec));
  EXPECT_EQ(interstitials(), 1);
  // No frame runs between closing and the check: the rectangle must go within the setActive call
  // itself.
  panel->setActive(false);
  EXPECT_FALSE(net.isVisible(AdFormat::MRec));
  net.closeAd();
  frames(3);
  panel->setActive(true);
  frames(2);
  EXPECT_EQ(interstitials(), 2);
  EXPECT_EQ(net.shownCount(AdFormat::MRec), 2);
  panel->setActive(false);
  EXPECT_FALSE(net.isVisible(AdFormat::MRec));
}

TEST_F(PlacementTest, PauseContinueResumesReleasesThePedalsAndAsksForAnInterstitial) {
  startedService();
  TimerScriptAD* timer = addTimer();
  auto* gas = world.createObject("Gas")->addComponent<HudButton>();
  auto* brake = world.createObject("Brake")->addComponent<HudButton>();
  // Both pedals are held down beforehand; otherwise the later checks for a release would pass
  // without one.
  gas->press();
  brake->press();
  GameObject* panel = world.createObject("PausePanel");
  panel->setActive(false);
  auto* pause = panel->addComponent<gameplayInter>();
  pause->allBtns = {gas, brake};
  panel->setActive(true);
  EXPECT_FLOAT_EQ(world.timeScale(), 0.f);

  // Time, pedals, request and timer are checked with no frame in between, so this call must do all
  // of it itself.
  pause->showInterstitial();
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
  EXPECT_FALSE(gas->pressed);
  EXPECT_FALSE(brake->pressed);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f);
}

TEST_F(PlacementTest, CoinButtonPaysTwoHundredOnlyForAWatchedVideo) {
  net.setAvailability(AdFormat::Rewarded, Availability::None);
  startedService();
  TimerScriptAD* timer = addTimer();
  auto* button = world.createObject("Coins")->addComponent<rewardVideo>();
  QZ_SaveData& save = QZ_SaveData::Instance();
  save.Coins(100);

  button->watchRewardVideo();
  frames(2);
  EXPECT_EQ(save.Coins(), 100) << "no video ready: nothing paid";
  EXPECT_FLOAT_EQ(timer->myFloat, 45.f) << "the timer check runs anyway";

  net.setAvailability(AdFormat::Rewarded, Availability::Ready);
  frames(2);
  button->watchRewardVideo();
  frames(2);
  EXPECT_EQ(save.Coins(), 100) << "showing pays nothing yet";
  // The reward comes from the network's grant, not from the showing: 100 + 200 = 300.
  ASSERT_TRUE(net.grantReward());
  frames(2);
  EXPECT_EQ(save.Coins(), 300);
}

TEST_F(PlacementTest, MapHiderShrinksTheMapWhileActiveAndItsButtonAlwaysHidesTheRectangle) {
  startedService();
  GameObject* map = world.createObject("Minimap");
  for (bool bigBanner : {true, false}) {
    SCOPED_TRACE(bigBanner);
    GameObject* panel = world.createObject("Panel");
    panel->setActive(false);
    auto* hider = panel->addComponent<mapOff>();
    hider->mapObject = map;
    hider->bigBanner = bigBanner;
    panel->setActive(true);
    EXPECT_EQ(map->transform().localScale(), Vector3::zero());
    EXPECT_EQ(net.isVisible(AdFormat::MRec), bigBanner);
    // Shown by hand so that the round with bigBanner false also has a rectangle to hide; without
    // this its check would pass trivially.
    AdMediation_Handler::Instance->showingMRECBanner();
    hider->offBigBanner();
    EXPECT_FALSE(net.isVisible(AdFormat::MRec)) << "whatever bigBanner holds";
    panel->setActive(false);
    EXPECT_EQ(map->transform().localScale(), Vector3::one());
  }
}

TEST_F(PlacementTest, OutsideLinkOpensOnlyWebAddresses) {
  auto* link = world.createObject("Link")->addComponent<openAD>();
  link->adLink = "https://qzdrive.example.com/privacy";
  link->openLink();
  link->adLink = "file:///etc/passwd";
  // Captured from here on, so the one refusal counted belongs to the file address.
  LogCapture log;
  link->openLink();
  EXPECT_EQ(Browser::opened(), std::vector<std::string>{"https://qzdrive.example.com/privacy"});
  EXPECT_EQ(log.count("refused"), 1);
}

TEST_F(PlacementTest, FullScreenMapPausesAfterAQuarterSecondAndClosingResumesWithAnInterstitial) {
  startedService();
  GameObject* mapRoot = world.createObject("Map");
  auto* map = mapRoot->addComponent<Minimap>();
  map->miniMapObject = world.createObject("Mini");
  map->fullScreenMapObject = world.createObject("Full");
  auto* controller = world.createObject("MapButtons")->addComponent<GameController>();
  controller->minimap = map;
  frames(1);

  // Closed again within 0.35 s: the pending pause is dropped.
  controller->OpenFullscreenMap();
  run(0.2f);
  controller->CloseFullscreenMap();
  // The pause was due 0.35 s after opening. With 0.2 + 0.5 = 0.7 s gone it would have stopped the
  // game if closing had left it pending.
  run(0.5f);
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(Prefs::getInt("loadInterstitialAD"), 5);
  net.closeAd();
  frames(3);

  controller->OpenFullscreenMap();
  EXPECT_TRUE(map->isFullScreen());
  run(0.4f);
  EXPECT_FLOAT_EQ(world.timeScale(), 0.f) << "still open after 0.35 s: the game pauses";
  // Closing asks for the interstitial whether or not the pause had set in: the count was 1 after
  // the early close and becomes 2 here.
  controller->CloseFullscreenMap();
  EXPECT_FLOAT_EQ(world.timeScale(), 1.f);
  EXPECT_FALSE(map->isFullScreen());
  EXPECT_EQ(interstitials(), 2);
}

}  // namespace
}  // namespace qz::ads_test
