/*
 * Exercises the advert event type, the text names of the ad enums and the simulated ad network.
 * The fixture subscribes to the events of each format and turns what arrives into text lines,
 * which a test drains between steps. Loads and shows change the network's state or queue an
 * answer, and pump() delivers the queued events, so a test can check state right after a call but
 * must pump before it looks for events. Several tests depend on exactly how many pumps have run.
 */
#include "platform/services/ad_sdk.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/services/ad_network_sim.h"
#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(AdEvent, HandlersMayUnsubscribeAndSubscribeDuringARaise) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  // The ids are declared ahead of the subscriptions because the first handler captures them by
  // reference. c gets its real value further down, before the first raise reads it.
  AdEvent<int>::Id a = 0, c = 0;
  a = event.subscribe([&](int v) {
    calls.push_back(fmt::format("a{}", v));
    event.unsubscribe(a);  // itself
    event.unsubscribe(c);  // one that has not run yet
  });
  event.subscribe([&](int v) {
    calls.push_back(fmt::format("b{}", v));
    // Enough subscriptions to move the handler list while a handler runs.
    if (v == 1)
      for (int i = 0; i < 40; ++i) event.subscribe([&](int w) { calls.push_back(fmt::format("d{}", w)); });
  });
  c = event.subscribe([&](int v) { calls.push_back(fmt::format("c{}", v)); });

  event.raise(1);
  // There is no "c1" because the first handler removed c before its turn, and no "d1" because
  // handlers added during a raise wait for the next one.
  EXPECT_THAT(calls, ElementsAre("a1", "b1"));
  // Three handlers were subscribed, two were removed and b added forty: 3 - 2 + 40 = 41.
  EXPECT_EQ(event.size(), 41u);
  // The handler already removed itself, so a second removal finds nothing and reports false.
  EXPECT_FALSE(event.unsubscribe(a));

  calls.clear();
  event.raise(2);
  // b runs once and the forty added handlers once each. With v at 2, b subscribes no more.
  ASSERT_EQ(calls.size(), 41u);
  EXPECT_EQ(calls.front(), "b2");
  EXPECT_EQ(calls.back(), "d2");
}

TEST(AdNames, FormatsAndAvailabilitiesRoundTripAndUnknownNamesAreRefused) {
  for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    AdFormat parsed = AdFormat::Banner;
    ASSERT_TRUE(parseAdFormat(toString(f), parsed)) << toString(f);
    EXPECT_EQ(parsed, f);
  }
  EXPECT_EQ(toString(AdFormat::AppOpen), "appopen");
  EXPECT_EQ(toString(AdFormat::MRec), "mrec");
  for (Availability a : {Availability::Ready, Availability::Fail, Availability::None}) {
    Availability parsed = Availability::Ready;
    ASSERT_TRUE(parseAvailability(toString(a), parsed));
    EXPECT_EQ(parsed, a);
  }
  AdFormat f = AdFormat::Rewarded;
  // Names are matched with their case, so the capital letter is enough for a refusal. A refused
  // parse must also leave the output as it was, which is why f starts at a value other than
  // Interstitial.
  EXPECT_FALSE(parseAdFormat("Interstitial", f));
  EXPECT_EQ(f, AdFormat::Rewarded);
  AdPosition p = AdPosition::TopLeft;
  EXPECT_TRUE(parseAdPosition(toString(AdPosition::BottomCenter), p));
  EXPECT_EQ(p, AdPosition::BottomCenter);
}

// The formats that load(), ready() and show() below accept. Banners and MRecs are created as views
// instead and have no separate load call in these tests.
constexpr AdFormat kFullScreen[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};
constexpr AdFormat kAllFormats[] = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};

// Records every event as "format what unit" and checks that each carries its own unit and format.
class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Listening to every format, not just the one under test, makes an event raised on the wrong
    // format appear as an extra line and fail the exact list checks.
    for (AdFormat f : kAllFormats) record(f);
  }

  void record(AdFormat f) {
    auto& e = net.events(f);
    // The handlers below copy this lambda, since record() has returned by the time an event is
    // raised. For the same reason it holds f by value.
    auto note = [this, f](std::string_view what, const std::string& unit, const AdInfo& info) {
      EXPECT_EQ(info.adUnitId, unit);
      EXPECT_EQ(info.format, f);
      seen.push_back(fmt::format("{} {} {}", toString(f), what, unit));
    };
    e.onAdLoaded.subscribe([note](const std::string& u, const AdInfo& i) { note("loaded", u, i); });
    e.onAdLoadFailed.subscribe([this, f](const std::string& u, const AdError& err) {
      EXPECT_EQ(err.code, SimulatedAdNetwork::kErrorNoFill);
      seen.push_back(fmt::format("{} loadfailed {}", toString(f), u));
    });
    e.onAdDisplayed.subscribe([note](const std::string& u, const AdInfo& i) { note("displayed", u, i); });
    e.onAdDisplayFailed.subscribe([this, note](const std::string& u, const AdError& err, const AdInfo& i) {
      // Kept apart from the text lines, which carry no error code. It survives take(), so a test
      // can drain the lines first and check the code afterwards.
      lastError = err;
      note("displayfailed", u, i);
    });
    e.onAdHidden.subscribe([note](const std::string& u, const AdInfo& i) { note("hidden", u, i); });
    e.onAdRevenuePaid.subscribe([this, note](const std::string& u, const AdInfo& i) {
      lastRevenue = i;
      note("revenue", u, i);
    });
    e.onRewardReceived.subscribe([note](const std::string& u, const AdReward& r, const AdInfo& i) {
      EXPECT_GT(r.amount, 0);
      note("reward", u, i);
    });
  }

  void load(AdFormat f, const std::string& unit) {
    switch (f) {
      case AdFormat::Interstitial: net.loadInterstitial(unit); break;
      case AdFormat::Rewarded: net.loadRewardedAd(unit); break;
      case AdFormat::AppOpen: net.loadAppOpenAd(unit); break;
      // FAIL() returns from the enclosing function, which gtest allows only where the return type
      // is void. ready() returns a bool, so it answers false for other formats instead.
      default: FAIL() << "not a full-screen format";
    }
  }
  bool ready(AdFormat f, const std::string& unit) const {
    switch (f) {
      case AdFormat::Interstitial: return net.isInterstitialReady(unit);
      case AdFormat::Rewarded: return net.isRewardedAdReady(unit);
      case AdFormat::AppOpen: return net.isAppOpenAdReady(unit);
      default: return false;
    }
  }
  void show(AdFormat f, const std::string& unit, const std::string& placement = {}) {
    switch (f) {
      case AdFormat::Interstitial: net.showInterstitial(unit, placement); break;
      case AdFormat::Rewarded: net.showRewardedAd(unit, placement); break;
      case AdFormat::AppOpen: net.showAppOpenAd(unit, placement); break;
      default: FAIL() << "not a full-screen format";
    }
  }
  // Returns the lines so far and leaves the list empty, so each check sees only what was delivered
  // since the previous take().
  std::vector<std::string> take() { return std::exchange(seen, {}); }

  // Declared ahead of the network so that it is constructed first and destroyed last.
  test::ProcessGuard guard;
  SimulatedAdNetwork net;
  std::vector<std::string> seen;
  AdError lastError;
  AdInfo lastRevenue;
};

TEST_F(SimulatedAdNetworkTest, StartsOnTheNextPumpAndOnlyOnce) {
  int started = 0;
  net.onSdkInitialized.subscribe([&] { ++started; });
  net.initialize("key-from-settings");
  // initialize() only asks for the start. The flag and the event both wait for the pump.
  EXPECT_FALSE(net.isInitialized());
  EXPECT_EQ(started, 0);
  net.pump();
  EXPECT_TRUE(net.isInitialized());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(net.sdkKey(), "key-from-settings");

  // A second call after the start is ignored completely: no further event, and the first key
  // stays.
  net.initialize("other");
  net.pump();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(net.sdkKey(), "key-from-settings");

  SimulatedAdNetwork keyless;
  LogCapture capture;
  keyless.initialize("");
  EXPECT_TRUE(capture.contains("without an SDK key"));
}

TEST_F(SimulatedAdNetworkTest, ConsentDialogRecordsTheRequestAndTheAnswer) {
  EXPECT_FALSE(net.hasUserConsent());
  net.showConsentDialog();
  // The answer is there as soon as the call returns, with no pump in between.
  EXPECT_TRUE(net.hasUserConsent());
  EXPECT_EQ(net.consentDialogCount(), 1);
}

TEST_F(SimulatedAdNetworkTest, LoadIsAnsweredOnTheNextPumpNotInTheSameFrame) {
  for (AdFormat f : kFullScreen) {
    SCOPED_TRACE(toString(f));
    load(f, "U1");
    // All rounds share one network and the same unit id. From the second round on, this also shows
    // that a unit loaded for an earlier format does not count for this one.
    EXPECT_FALSE(ready(f, "U1"));
    EXPECT_THAT(seen, IsEmpty());
    net.pump();
    EXPECT_TRUE(ready(f, "U1"));
    EXPECT_FALSE(ready(f, "U2"));
    EXPECT_THAT(take(), ElementsAre(fmt::format("{} loaded U1", toString(f))));

    // A unit holds one advert: a second load while it is loaded is not answered again.
    load(f, "U1");
    net.pump();
    EXPECT_THAT(take(), IsEmpty());
    // Requests are counted when they are made, not when they are answered, so the unanswered
    // second load brings the count to 2.
    EXPECT_EQ(net.loadRequestCount(f), 2);
  }
  // Formats do not share units that happen to have the same id.
  EXPECT_FALSE(net.isInterstitialReady("X"));
  net.loadRewardedAd("X");
  net.pump();
  EXPECT_FALSE(net.isInterstitialReady("X"));
}

TEST_F(SimulatedAdNetworkTest, FailAnswersWithAnErrorAndNoneStaysSilentUntilTheNetworkFills) {
  // The availability of a format decides what becomes of a load at the pump: Fail raises the
  // failure event, while None leaves the request open without any event.
  net.setAvailability(AdFormat::Interstitial, Availability::Fail);
  net.setAvailability(AdFormat::Rewarded, Availability::None);
  net.loadInterstitial("I");
  net.loadRewardedAd("R");
  net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial loadfailed I"));
  EXPECT_FALSE(net.isInterstitialReady("I"));

  // A failed load can be retried; a silent one stays open however long we wait.
  net.loadInterstitial("I");
  // Ten pumps still give a single failure line, so the retry is answered once and then closed,
  // while the open rewarded request adds nothing.
  for (int i = 0; i < 10; ++i) net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial loadfailed I"));
  EXPECT_FALSE(net.isRewardedAdReady("R"));

  // The request for R made at the top is still open, so it is filled without a new load call. The
  // setter raises nothing itself; the answer comes with the next pump.
  net.setAvailability(AdFormat::Rewarded, Availability::Ready);
  EXPECT_THAT(seen, IsEmpty());
  net.pump();
  EXPECT_THAT(take(), ElementsAre("rewarded loaded R"));
  EXPECT_TRUE(net.isRewardedAdReady("R"));
}

TEST_F(SimulatedAdNetworkTest, ShowingConsumesTheAdvertCountsItAndASecondAskFails) {
  net.loadInterstitial("I");
  net.pump();
  take();
  // State moves at once and events follow later: the advert counts as shown, visible and used up
  // before any pump, while seen is still empty.
  net.showInterstitial("I");
  net.showInterstitial("I", "placement");  // the game asks twice in a row
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 1);
  EXPECT_TRUE(net.isVisible(AdFormat::Interstitial));
  EXPECT_EQ(net.visibleFullScreen(), AdFormat::Interstitial);
  EXPECT_FALSE(net.isInterstitialReady("I"));
  EXPECT_THAT(seen, IsEmpty());
  net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial displayed I", "interstitial displayfailed I"));
  // At the second call an advert was on screen and none was loaded. The code reported is the one
  // for not ready, so a missing advert takes precedence over an occupied screen.
  EXPECT_EQ(lastError.code, SimulatedAdNetwork::kErrorNotReady);

  // Closing frees the screen immediately, and the hidden event is delivered by the next pump.
  EXPECT_TRUE(net.closeAd());
  EXPECT_FALSE(net.isVisible(AdFormat::Interstitial));
  EXPECT_EQ(net.visibleFullScreen(), std::nullopt);
  net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial hidden I"));
  EXPECT_EQ(net.shownCount(AdFormat::Interstitial), 1);
}

TEST_F(SimulatedAdNetworkTest, ShowingAnAdvertThatIsNotLoadedFailsAndShowsNothing) {
  for (AdFormat f : kFullScreen) {
    SCOPED_TRACE(toString(f));
    // Nothing was loaded, so the call leaves the screen empty and only queues a failure.
    show(f, "U");
    EXPECT_FALSE(net.isVisible(f));
    net.pump();
    EXPECT_THAT(take(), ElementsAre(fmt::format("{} displayfailed U", toString(f))));
    EXPECT_EQ(lastError.code, SimulatedAdNetwork::kErrorNotReady);
    EXPECT_EQ(net.shownCount(f), 0);
  }
}

TEST_F(SimulatedAdNetworkTest, AnOpenAdvertBlocksAnotherShowWhichKeepsItsAdvert) {
  net.loadInterstitial("I");
  net.loadRewardedAd("R");
  net.pump();
  take();
  net.showInterstitial("I");
  // R is loaded, so only the interstitial on screen stands in its way. That gives a different
  // error code from the one for an advert that is not loaded.
  net.showRewardedAd("R");
  net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial displayed I", "rewarded displayfailed R"));
  EXPECT_EQ(lastError.code, SimulatedAdNetwork::kErrorAdShowing);
  // The refused show did not use up the advert, so it can be shown later without another load.
  EXPECT_TRUE(net.isRewardedAdReady("R"));
  EXPECT_EQ(net.shownCount(AdFormat::Rewarded), 0);
}

TEST_F(SimulatedAdNetworkTest, RewardAndCloseReportTheUnitOnScreen) {
  // With nothing on screen there is no advert to reward or close, and both calls say so by
  // returning false.
  EXPECT_FALSE(net.grantReward());
  EXPECT_FALSE(net.closeAd());
  net.loadRewardedAd("R1");
  net.loadInterstitial("I1");
  net.pump();
  take();

  // All of this happens in one frame. The queued events then come out of a single pump in the
  // order of the calls, the reward ahead of the hidden event.
  net.showRewardedAd("R1");
  EXPECT_TRUE(net.grantReward());
  EXPECT_TRUE(net.closeAd());
  // The advert is closed, so a late reward is refused and adds no line to the list below.
  EXPECT_FALSE(net.grantReward());
  net.pump();
  EXPECT_THAT(take(), ElementsAre("rewarded displayed R1", "rewarded reward R1", "rewarded hidden R1"));

  // Only a rewarded video earns a reward.
  net.showInterstitial("I1");
  EXPECT_FALSE(net.grantReward());
  EXPECT_TRUE(net.closeAd());
  net.pump();
  EXPECT_THAT(take(), ElementsAre("interstitial displayed I1", "interstitial hidden I1"));
}

TEST_F(SimulatedAdNetworkTest, ALoadAskedForWhileEventsAreDeliveredIsAnsweredOnTheFollowingPump) {
  // As the game does: reload as soon as the advert closes.
  net.events(AdFormat::Interstitial).onAdHidden.subscribe([&](const std::string& unit, const AdInfo&) {
    net.loadInterstitial(unit);
  });
  net.loadInterstitial("I");
  net.pump();
  net.showInterstitial("I");
  net.closeAd();
  net.pump();
  // The pump above delivered the hidden event and with it the new request, but did not answer that
  // request. The next pump does.
  EXPECT_FALSE(net.isInterstitialReady("I"));
  net.pump();
  EXPECT_TRUE(net.isInterstitialReady("I"));
  // One request came from the test and one from the handler.
  EXPECT_EQ(net.loadRequestCount(AdFormat::Interstitial), 2);
}

TEST_F(SimulatedAdNetworkTest, BannerShownCountCountsHiddenToShownTransitionsOnly) {
  net.showBanner("B");  // never created: nothing to show
  EXPECT_EQ(net.shownCount(AdFormat::Banner), 0);

  net.createBanner("B", AdPosition::BottomCenter);
  // Creating a view sets its position but leaves it hidden until it is shown.
  EXPECT_FALSE(net.isVisible(AdFormat::Banner));
  EXPECT_EQ(net.viewPosition(AdFormat::Banner), AdPosition::BottomCenter);
  net.showBanner("B");
  net.showBanner("B");
  // The second show found the banner already visible, so only the first counts.
  EXPECT_EQ(net.shownCount(AdFormat::Banner), 1);
  net.hideBanner("B");
  net.hideBanner("B");
  EXPECT_FALSE(net.isVisible(AdFormat::Banner));
  net.showBanner("B");
  // The banner was hidden in between, so this show is a new transition and the count goes from 1
  // to 2.
  EXPECT_EQ(net.shownCount(AdFormat::Banner), 2);
  EXPECT_TRUE(net.isVisible(AdFormat::Banner));

  net.createMRec("M", AdPosition::Centered);
  EXPECT_FALSE(net.isVisible(AdFormat::MRec));
  net.showMRec("M");
  EXPECT_TRUE(net.isVisible(AdFormat::MRec));
  EXPECT_EQ(net.shownCount(AdFormat::MRec), 1);
  // Each format keeps its own count, so showing the MRec does not move the banner's.
  EXPECT_EQ(net.shownCount(AdFormat::Banner), 2);

  // Destroying also takes the banner off the screen. Showing it afterwards does nothing, just as
  // before it was created.
  net.destroyBanner("B");
  EXPECT_FALSE(net.isVisible(AdFormat::Banner));
  net.showBanner("B");
  EXPECT_EQ(net.shownCount(AdFormat::Banner), 2);

  // A view fetches its advert by itself, one frame later.
  net.pump();
  // The banner was destroyed before the first pump of this test, so its own load is never
  // reported.
  EXPECT_THAT(take(), ElementsAre("mrec loaded M"));
}

TEST_F(SimulatedAdNetworkTest, RevenueIsPaidForTheAdvertShownLastWithItsValue) {
  // No interstitial has been shown yet, so there is nothing to pay for: the call returns false and
  // queues no event.
  EXPECT_FALSE(net.payRevenue(AdFormat::Interstitial, 0.5));
  net.pump();
  EXPECT_THAT(take(), IsEmpty());

  net.loadInterstitial("I");
  net.pump();
  net.showInterstitial("I", "level end");
  net.closeAd();
  // The advert is already closed. Revenue goes to the one shown last, with the placement given at
  // show time, and need not arrive while it is visible.
  EXPECT_TRUE(net.payRevenue(AdFormat::Interstitial, 0.0125));
  net.pump();
  // Drops the text lines only. lastRevenue was filled by the handler during the pump and stays.
  take();
  EXPECT_DOUBLE_EQ(lastRevenue.revenue, 0.0125);
  EXPECT_EQ(lastRevenue.placement, "level end");
  EXPECT_EQ(lastRevenue.networkName, SimulatedAdNetwork::kNetworkName);
  EXPECT_EQ(lastRevenue.revenuePrecision, "exact");

  net.createBanner("B", AdPosition::TopLeft);
  // A banner takes its placement from this setter, not from an argument of the show call.
  net.setBannerPlacement("B", "menu");
  net.showBanner("B");
  EXPECT_TRUE(net.payRevenue(AdFormat::Banner, 0.002));
  net.pump();
  EXPECT_THAT(take(), ElementsAre("banner loaded B", "banner revenue B"));
  EXPECT_EQ(lastRevenue.format, AdFormat::Banner);
  EXPECT_DOUBLE_EQ(lastRevenue.revenue, 0.002);
  EXPECT_EQ(lastRevenue.placement, "menu");
}

TEST_F(SimulatedAdNetworkTest, AutoCompleteRewardsAndClosesAfterItsFramesAndIsOffByDefault) {
  net.loadInterstitial("I");
  net.pump();
  net.showInterstitial("I");
  // Auto-complete has not been turned on, so the advert stays open however many frames pass.
  for (int i = 0; i < 300; ++i) net.pump();
  EXPECT_TRUE(net.isVisible(AdFormat::Interstitial));
  net.closeAd();
  net.pump();
  take();

  net.setAutoComplete(true, 3);
  net.loadRewardedAd("R");
  net.pump();
  net.showRewardedAd("R");
  // With three frames configured, two pumps after the show leave the advert open and the third
  // closes it. The extra pump before the last check makes sure that the reward and hidden events
  // have been delivered.
  net.pump();
  net.pump();
  EXPECT_TRUE(net.isVisible(AdFormat::Rewarded));
  net.pump();
  EXPECT_FALSE(net.isVisible(AdFormat::Rewarded));
  net.pump();
  EXPECT_THAT(take(), ElementsAre("rewarded loaded R", "rewarded displayed R", "rewarded reward R", "rewarded hidden R"));
}

TEST_F(SimulatedAdNetworkTest, ResetDuringDeliveryDropsTheOldQueueAndRestoresAFreshNetwork) {
  net.setAvailability(AdFormat::AppOpen, Availability::Fail);
  int staleFailures = 0;
  net.events(AdFormat::Interstitial).onAdLoaded.subscribe([&](const std::string&, const AdInfo&) {
    // The reset happens in the middle of a pump and also removes the handler that is running. A
    // failure handler is subscribed afterwards, so anything left from the old queue would reach it
    // and be counted.
    net.resetForTests();
    net.events(AdFormat::Interstitial).onAdDisplayFailed.subscribe(
        [&](const std::string&, const AdError&, const AdInfo&) { ++staleFailures; });
  });
  net.loadInterstitial("A");
  net.showInterstitial("Z");  // its failure is queued behind the load's answer
  net.pump();
  // A second pump would bring out an old event that had merely been put off to the next frame.
  net.pump();
  EXPECT_EQ(staleFailures, 0);
  EXPECT_EQ(net.events(AdFormat::Interstitial).onAdLoaded.size(), 0u);
  EXPECT_EQ(net.availability(AdFormat::AppOpen), Availability::Ready);
  EXPECT_EQ(net.loadRequestCount(AdFormat::Interstitial), 0);
  EXPECT_FALSE(net.isInterstitialReady("A"));

  // The same call made after the reset is counted, which shows that the handler works and that the
  // zero above came from the dropped queue.
  net.showInterstitial("Z");
  net.pump();
  EXPECT_EQ(staleFailures, 1);
}

TEST(AdSdkAccess, TheProcessServiceIsTheSimulatedNetwork) {
  test::ProcessGuard guard;
  // The load goes through the general accessor and the check through the concrete class, so this
  // passes only if both lead to the same network.
  adSdk().loadRewardedAd("R");
  adSdk().pump();
  EXPECT_TRUE(SimulatedAdNetwork::instance().isRewardedAdReady("R"));
}

}  // namespace
}  // namespace qz
