/*
 * Drives the ad service against the simulated network and checks what reaches the network, the
 * reward callback, the log and the preferences. A call on the service goes out to the network, and
 * the tests then play the user's part with closeAd and grantReward. Frames run in between because
 * the network's answers arrive only as the world is pumped. The instance and the reward callback
 * are static members of the service, so tests that loop over cases destroy the old service before
 * adding the next.
 */
#include "ads/AdMediation_Handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ad_service_fixture.h"
#include "ads/AdSettings.h"
#include "core/pref_keys.h"
#include "platform/prefs/prefs.h"
#include "support/code_scene_source.h"

namespace qz::ads_test {
namespace {

using Handler = AdMediation_Handler;

TEST_F(AdServiceTest, StartsTheNetworkWithTheUnitsAndPositionsOfItsSettings) {
  const AdSettings settings = AdSettings::load();
  // Without this check a failed load could leave the key empty on both sides, and the comparisons
  // below would prove nothing.
  ASSERT_FALSE(settings.sdkKey.empty()) << "resources/AdSettings.json should load";
  startedService();

  EXPECT_TRUE(net.isInitialized());
  EXPECT_EQ(net.sdkKey(), settings.sdkKey);
  EXPECT_EQ(net.viewPosition(AdFormat::Banner), settings.bannerScreenPosition());
  EXPECT_EQ(net.viewPosition(AdFormat::MRec), settings.mrecScreenPosition());
  const AdUnitId& units = settings.unitsInUse();
  // Readiness is asked for by unit id, so a service that loaded a different set of units than
  // unitsInUse() would fail here.
  EXPECT_TRUE(net.isInterstitialReady(units.InterstitialadUnitId));
  EXPECT_TRUE(net.isRewardedAdReady(units.RewardadUnitId));
  EXPECT_TRUE(net.isAppOpenAdReady(units.AppOpenAdUnitId));
}

TEST_F(AdServiceTest, InterstitialIsShownOnlyWhenOneIsReadyAndReloadsAfterClosing) {
  // Set before the service starts, since its first load requests go out during the frames inside
  // startedService().
  net.setAvailability(AdFormat::Interstitial, Availability::None);
  Handler* service = startedService();

  service->ShowInterstitial();
  frames(2);
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 0);
  EXPECT_FALSE(service->AdShowing);

  net.setAvailability(AdFormat::Interstitial, Availability::Ready);
  // One frame is enough for the missing advert to turn ready, and the service is not started again
  // for it.
  frames(1);
  service->ShowInterstitial();
  service->ShowInterstitial();  // the one advert is on screen: the repeat does nothing
  frames(2);
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 1);
  EXPECT_TRUE(net.isVisible(AdFormat::Interstitial));
  EXPECT_TRUE(service->AdShowing);

  ASSERT_TRUE(net.closeAd());
  // These frames let the closing be handled and the next advert become ready. The count of 2 below
  // then proves that a new advert was there to show.
  frames(3);
  service->ShowInterstitial();
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 2);
}

// Holds the counters in the fixture because the callbacks keep references to them and run in later
// frames than the one that created them.
class RewardedTest : public AdServiceTest {
 protected:
  // The callback refers to `n` and does not copy it, so `n` must outlive every call.
  RewardUserDelegate counter(int& n) {
    return [&n] { ++n; };
  }
  int a = 0, b = 0;
};

TEST_F(RewardedTest, RewardRunsOnceAndOnlyAfterTheRewardIsEarned) {
  Handler* service = startedService();
  service->ShowRewardedAd(counter(a));
  frames(3);
  EXPECT_TRUE(net.isVisible(AdFormat::Rewarded));
  EXPECT_EQ(a, 0) << "showing the video grants nothing yet";

  ASSERT_TRUE(net.grantReward());
  frames(3);
  EXPECT_EQ(a, 1);
  ASSERT_TRUE(net.closeAd());
  frames(3);
  EXPECT_EQ(a, 1);
}

// The first video earns its reward and the second does not. Since `a` stays at 1 and `b` at 0,
// closing neither repeats the old callback nor runs the new one.
TEST_F(RewardedTest, VideoClosedWithoutRewardGrantsNothingNotEvenThePreviousCallback) {
  Handler* service = startedService();
  service->ShowRewardedAd(counter(a));
  frames(1);
  net.grantReward();
  frames(1);
  net.closeAd();
  frames(3);  // closed, next video loaded
  ASSERT_EQ(a, 1);

  service->ShowRewardedAd(counter(b));
  frames(2);
  EXPECT_TRUE(net.isVisible(AdFormat::Rewarded));
  net.closeAd();
  frames(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

// Both requests fall in one frame and only one video exists. If the second request replaced the
// stored callback although it shows nothing, the reward would go to `b`.
TEST_F(RewardedTest, RequestFindingNoVideoKeepsTheCallbackOfTheVideoOnScreen) {
  Handler* service = startedService();
  service->ShowRewardedAd(counter(a));
  service->ShowRewardedAd(counter(b));  // the only video is already on screen
  frames(2);
  EXPECT_EQ(net.shownCount(AdFormat::Rewarded), 1);

  net.grantReward();
  frames(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(RewardedTest, NoVideoLoadedNeitherStoresNorRunsTheCallback) {
  net.setAvailability(AdFormat::Rewarded, Availability::None);
  Handler* service = startedService();
  bool previousRan = false;
  // A marker callback is planted directly, so the test can later tell whether the failed request
  // replaced it.
  Handler::NotifyReward = [&previousRan] { previousRan = true; };

  service->ShowRewardedAd(counter(a));
  frames(3);
  EXPECT_EQ(net.shownCount(AdFormat::Rewarded), 0);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(service->AdShowing);
  // The stored function is called by hand: only the planted one sets `previousRan`, so the flag
  // shows that it is still in place.
  ASSERT_TRUE(Handler::NotifyReward);
  Handler::NotifyReward();
  EXPECT_TRUE(previousRan) << "the previous callback stays";
}

// The first video is closed without a reward and must leave no line; the second earns one and must
// leave exactly one. The line is logged at error level, which the loop at the end pins down.
TEST_F(RewardedTest, WatchRewardLogsRewardCompletedOnlyOnTheReward) {
  Handler* service = startedService();
  LogCapture log;
  service->WatchReward();
  frames(2);
  net.closeAd();
  frames(3);
  EXPECT_EQ(log.count("rewardCompleted"), 0);

  service->WatchReward();
  frames(1);
  net.grantReward();
  frames(2);
  ASSERT_EQ(log.count("rewardCompleted"), 1);
  for (const LogLine& line : log.lines()) {
    if (line.text == "rewardCompleted") {
      EXPECT_EQ(line.level, LogLevel::Error);
    }
  }
}

// Runs the same steps for both view formats through member pointers, and checks the other format
// each time so that a call reaching the wrong view is noticed.
TEST_F(AdServiceTest, BannerViewsShowAndHideOnTheNetwork) {
  struct Case {
    const char* name;
    AdFormat format;
    AdFormat other;
    void (Handler::*show)();
    void (Handler::*hide)();
  };
  const Case cases[] = {
      {"banner", AdFormat::Banner, AdFormat::MRec, &Handler::showingBanner, &Handler::hidingBanner},
      {"mrec", AdFormat::MRec, AdFormat::Banner, &Handler::showingMRECBanner, &Handler::hidingMRECBanner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh network and no living service: a service added beside an existing
    // instance destroys itself, and the case would then run on a dead object.
    net.resetForTests();
    if (Handler::Instance) world.destroy(&Handler::Instance->gameObject());
    frames(1);
    // Asked for before the SDK is up: shown as soon as the view exists.
    Handler* service = addService();
    (service->*c.show)();
    frames(3);
    EXPECT_TRUE(net.isVisible(c.format));
    EXPECT_EQ(net.shownCount(c.format), 1);
    EXPECT_FALSE(net.isVisible(c.other));

    (service->*c.hide)();
    // No frame runs between hiding and showing, so once the view exists both must act on the
    // network at once. Showing it again counts as a second showing.
    EXPECT_FALSE(net.isVisible(c.format));
    (service->*c.show)();
    EXPECT_TRUE(net.isVisible(c.format));
    EXPECT_EQ(net.shownCount(c.format), 2);
    EXPECT_EQ(net.shownCount(c.other), 0);
  }
}

TEST_F(AdServiceTest, MrecStaysUpAcrossSceneLoads) {
  test::CodeSceneSource scenes;
  scenes.add("Menu", [](World&, Scene&) {});
  world.setSceneSource(&scenes);
  Handler* service = startedService();
  service->showingMRECBanner();
  // The service lives in the persistent scene, so replacing the active scene does not take it or
  // its view away.
  ASSERT_TRUE(world.loadScene("Menu"));
  frames(2);
  EXPECT_EQ(world.activeScene().name(), "Menu");
  EXPECT_TRUE(net.isVisible(AdFormat::MRec));
}

TEST_F(AdServiceTest, AppOpenIsShownWhenReadyElseRequested) {
  struct Case {
    const char* name;
    Availability availability;
    int shown;
    int extraLoads;
    bool bannerAfter;
  };
  const Case cases[] = {
      {"ready: banner hidden, advert shown", Availability::Ready, 1, 0, false},
      {"not ready: one load requested, banner kept", Availability::None, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.resetForTests();
    if (Handler::Instance) world.destroy(&Handler::Instance->gameObject());
    frames(1);
    net.setAvailability(AdFormat::AppOpen, c.availability);
    Handler* service = startedService();
    service->showingBanner();
    // Counted after the start, so the service's own first load is left out and `extraLoads` covers
    // only what showAppOpen_IfReady() asks for.
    const int loads = net.loadRequestCount(AdFormat::AppOpen);

    service->showAppOpen_IfReady();
    EXPECT_EQ(net.shownCount(AdFormat::AppOpen), c.shown);
    EXPECT_EQ(net.isVisible(AdFormat::AppOpen), c.shown == 1);
    EXPECT_EQ(net.loadRequestCount(AdFormat::AppOpen) - loads, c.extraLoads);
    EXPECT_EQ(net.isVisible(AdFormat::Banner), c.bannerAfter);
  }
}

TEST_F(AdServiceTest, OperationsLeaveThePacingKeysToTheirCallers) {
  Handler* service = startedService();
  // The order matters: each full-screen advert is closed before the next is requested, and the
  // reward is granted while the rewarded video is still up.
  const std::vector<std::function<void()>> operations = {
      [&] { service->ShowInterstitial(); },   [&] { net.closeAd(); },
      [&] { service->ShowRewardedAd([] {}); }, [&] { net.grantReward(); },
      [&] { net.closeAd(); },                  [&] { service->showingBanner(); },
      [&] { service->hidingBanner(); },        [&] { service->showingMRECBanner(); },
      [&] { service->hidingMRECBanner(); },    [&] { service->showAppOpen_IfReady(); },
      [&] { service->WatchReward(); },
  };
  // Taken after the start, so that only writes made by the operations themselves can change the
  // count.
  const auto writes = Prefs::writeCount();
  for (const auto& operation : operations) {
    operation();
    frames(2);
  }
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 1) << "the operations really ran";
  EXPECT_EQ(Prefs::writeCount(), writes);
  EXPECT_FALSE(hasPref(keys::AdMore));
  EXPECT_FALSE(hasPref(keys::loadInterstitialAD));
  EXPECT_FALSE(hasPref(keys::adShowMore));
}

TEST_F(AdServiceTest, OneServiceForTheProcessCopiesDestroyThemselves) {
  test::CodeSceneSource scenes;
  // Every load of this scene creates another service, which is how a copy appears when the game
  // comes back to its first scene.
  scenes.add("Splash", [](World& w, Scene&) { w.createObject("AdService")->addComponent<Handler>(); });
  world.setSceneSource(&scenes);
  LogCapture log;
  ASSERT_TRUE(world.loadSceneNow("Splash"));
  // A Ref turns false once its object is destroyed. The checks below rely on this to tell the
  // surviving service from the stray one.
  Ref<Handler> first = Handler::Instance;
  ASSERT_TRUE(first);

  // The splash scene again (a copy with it), and a stray copy in the same frame.
  Ref<GameObject> stray = world.createObject("Stray");
  Ref<Handler> strayService = stray->addComponent<Handler>();
  ASSERT_TRUE(world.loadScene("Splash"));
  // Leaves time for the scene to load and for both the stray and the scene's new copy to be
  // destroyed.
  frames(4);

  ASSERT_TRUE(first);
  EXPECT_EQ(Handler::Instance, first.get());
  EXPECT_FALSE(stray);
  EXPECT_FALSE(strayService);
  EXPECT_EQ(world.findObjectsOfType<Handler>().size(), 1u);
  EXPECT_EQ(first->gameObject().scene(), &world.persistentScene());
  EXPECT_EQ(log.count("started twice"), 0) << "copies never start the SDK";

  // Only the instance listens for rewards: one reward, one callback.
  int rewards = 0;
  first->ShowRewardedAd([&rewards] { ++rewards; });
  frames(1);
  net.grantReward();
  frames(2);
  // The callback is shared by all services, so a copy that still listened could run it a second
  // time for the same reward.
  EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace qz::ads_test
