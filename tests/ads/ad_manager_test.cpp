// The ad service's own working: reload schedule, the foreground rule, consent, paid impressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_service_fixture.h"
#include "ads/AdMediation_Handler.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace qz::ads_test {
namespace {

using Handler = AdMediation_Handler;

// Measures the reload schedule in world time, by watching the network's request counter from frame
// to frame.
class RetryTest : public AdServiceTest {
 protected:
  // Seconds between one load request of `format` and the next, for `count` requests.
  std::vector<float> gaps(AdFormat format, int count) {
    // The first gap runs from the call itself, not from a request, so call this in the frame in
    // which a failure has just been counted. If the guard runs out, fewer than `count` values come
    // back, and callers therefore check the size.
    std::vector<float> out;
    int seen = net.loadRequestCount(format);
    float last = world.time();
    // 20000 frames of 1/60 s are about 333 s, enough for the longest series asked for: 2 + 4 + 8 +
    // 16 + 32 + 64 + 64 = 190 s.
    for (int guard = 0; int(out.size()) < count && guard < 20000; ++guard) {
      frames(1);
      if (net.loadRequestCount(format) == seen) continue;
      seen = net.loadRequestCount(format);
      out.push_back(world.time() - last);
      last = world.time();
    }
    return out;
  }
};

TEST_F(RetryTest, FailedLoadsComeBackAfterDoublingDelaysUpTo64sAndASuccessStartsAgainAt2s) {
  struct Case {
    AdFormat format;
    // Points to the format's own retry counter, so the same steps can follow either format.
    int Handler::*attempts;
  };
  for (const Case c : {Case{AdFormat::Interstitial, &Handler::retryAttempt},
                       Case{AdFormat::Rewarded, &Handler::Reward_retryAttempt}}) {
    SCOPED_TRACE(std::string(toString(c.format)));
    net.resetForTests();
    if (Handler::Instance) world.destroy(&Handler::Instance->gameObject());
    frames(1);
    net.setAvailability(c.format, Availability::Fail);
    Handler* service = addService();
    // Stops in the frame where the first failure is counted, which is the moment the first delay
    // of 2 s starts.
    ASSERT_TRUE(runUntil([&] { return service->*c.attempts == 1; }, 1.f)) << "the first load failed";

    // Each reload is answered one frame after it is asked for, hence the slack.
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64};
    const std::vector<float> got = gaps(c.format, int(expected.size()));
    ASSERT_EQ(got.size(), expected.size());
    // The first gap gets no slack because it is measured from the failure itself. Later gaps run
    // from request to request and include the one frame the answer takes, so the second is
    // expected at 4 s plus one step.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i] + (i == 0 ? 0.f : step()), 0.05f) << i;
    // Eight requests have gone out by now, the first load and seven reloads, but the answer to the
    // last is still due, so seven failures are counted.
    EXPECT_EQ(service->*c.attempts, 7) << "the seventh reload is answered next frame";

    net.setAvailability(c.format, Availability::Ready);
    // The reload already waiting may be up to 64 s away, so the limit has to be longer than that.
    ASSERT_TRUE(runUntil([&] { return service->*c.attempts == 0; }, 70.f)) << "a success resets the count";

    // The loaded advert is shown and the next load fails: the wait starts again at 2 s.
    net.setAvailability(c.format, Availability::Fail);
    if (c.format == AdFormat::Interstitial)
      service->ShowInterstitial();
    else
      service->ShowRewardedAd([] {});
    // The advert is still open here, as closeAd comes only at the end, so the next load is
    // requested without waiting for it to close.
    ASSERT_TRUE(runUntil([&] { return service->*c.attempts == 1; }, 1.f));
    const std::vector<float> after = gaps(c.format, 1);
    ASSERT_EQ(after.size(), 1u);
    // Had the count not gone back to 0 on the success, this wait would be 64 s.
    EXPECT_NEAR(after[0], 2.f, 0.05f);
    EXPECT_TRUE(net.closeAd());
  }
}

// Returns to the foreground twice: first from the service's own video, which must bring no
// app-open advert, then from an ordinary pause, which must bring one.
TEST_F(AdServiceTest, BackInTheForegroundAsksForAnAppOpenAdvertUnlessAVideoWasJustShown) {
  Handler* service = startedService();
  EXPECT_EQ(net.consentDialogCount(), 1) << "consent is asked once the SDK has been started";

  service->ShowRewardedAd([] {});
  frames(2);
  // The video has to be marked as showing before the app pauses, since the case under test is a
  // pause that happens during a video.
  ASSERT_TRUE(service->AdShowing);
  world.setApplicationPaused(true);  // the video's own screen takes over the app
  // Closed while the app is still paused, so the service learns of the closing before it learns of
  // the return.
  ASSERT_TRUE(net.closeAd());
  frames(2);
  world.setApplicationPaused(false);
  frames(2);
  EXPECT_EQ(net.shownCount(AdFormat::AppOpen), 0) << "back from our own video: no app-open advert";
  // The mark is gone after this return, so the next one is treated like any other.
  EXPECT_FALSE(service->AdShowing);

  // No frame runs between pausing and resuming, so the change of state alone must lead to the
  // request.
  world.setApplicationPaused(true);
  world.setApplicationPaused(false);
  frames(2);
  EXPECT_EQ(net.shownCount(AdFormat::AppOpen), 1) << "any other return asks for one";
  EXPECT_FALSE(net.isVisible(AdFormat::Banner)) << "the banner steps aside while it is up";

  // Closing it brings the banner back and loads the next one.
  const int loads = net.loadRequestCount(AdFormat::AppOpen);
  ASSERT_TRUE(net.closeAd());
  frames(2);
  // This test never calls showingBanner, so the banner seen here was put up by the service itself.
  EXPECT_TRUE(net.isVisible(AdFormat::Banner));
  EXPECT_EQ(net.loadRequestCount(AdFormat::AppOpen), loads + 1);
  EXPECT_EQ(net.consentDialogCount(), 1);
}

// Shows each format once, pays one impression on it and follows that payment into the analytics
// events, the attribution record, the service's counter and the log.
TEST_F(AdServiceTest, EveryPaidImpressionLogsTwoEventsThenSendsOneAttributionRecord) {
  struct Case {
    AdFormat format;
    int code;
    const char* paid;
    const char* recorded;
    int Handler::*counter;
  };
  const Case cases[] = {
      {AdFormat::Banner, 5, "Banner ad revenue paid", "Banner ad record an impression", &Handler::banner_imppCount},
      {AdFormat::MRec, 10, "Medium Rectangle ad revenue paid", "Medium Rectangle ad record an impression",
       &Handler::MREC_imppCount},
      {AdFormat::Interstitial, 3, "Interstitial ad revenue paid", "Interstitial ad record an impression",
       &Handler::interstitial_imppCount},
      {AdFormat::Rewarded, 1, "Rewarded ad revenue paid", "Rewarded ad record an impression",
       &Handler::rewarded_imppCount},
      {AdFormat::AppOpen, 0, "AppOpen ad revenue paid", "AppOpen ad record an impression",
       &Handler::appOpen_imppCount},
  };
  // One service runs through all the cases. Each format must count for itself, or the second case
  // would already find 2 where 1 is expected.
  Handler* service = startedService();
  const AdSettings& settings = service->settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toString(c.format)));
    switch (c.format) {
      case AdFormat::Banner: service->showingBanner(); break;
      case AdFormat::MRec: service->showingMRECBanner(); break;
      case AdFormat::Interstitial: service->ShowInterstitial(); break;
      case AdFormat::Rewarded: service->ShowRewardedAd([] {}); break;
      case AdFormat::AppOpen: service->showAppOpen_IfReady(); break;
    }
    frames(2);
    // Cleared after the advert is up and just before the payment, so that events caused by showing
    // it are not counted among the two.
    analyticsRecorder().clear();
    attributionRecorder().resetForTests();
    LogCapture log;
    ASSERT_TRUE(net.payRevenue(c.format, 0.0125));
    frames(2);

    const auto& events = analyticsRecorder().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "impressionCall");
    EXPECT_TRUE(events[0].params.empty());
    const AnalyticsEvent& e = events[1];
    EXPECT_EQ(e.name, "ad_impression");
    std::vector<std::string> names;
    for (const auto& p : e.params) names.push_back(p.name);
    // Compares names and order together, so adding, dropping or moving a parameter fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                               "currency"}));
    EXPECT_EQ(std::get<std::string>(*e.param("ad_platform")), settings.mediationPlatform);
    EXPECT_EQ(std::get<std::string>(*e.param("ad_source")), SimulatedAdNetwork::kNetworkName);
    EXPECT_DOUBLE_EQ(std::get<double>(*e.param("value")), 0.0125);
    EXPECT_EQ(std::get<std::string>(*e.param("currency")), "USD");

    ASSERT_EQ(attributionRecorder().impressions().size(), 1u);
    const AdImpressionRecord& r = attributionRecorder().impressions()[0];
    EXPECT_EQ(r.adType, c.code);
    // The record holds the revenue of a thousand such impressions: 0.0125 * 1000 = 12.5, while the
    // analytics event keeps the single value.
    EXPECT_DOUBLE_EQ(r.ecpm, 12.5);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_TRUE(r.rendered);
    EXPECT_EQ(r.mediationPlatform, settings.mediationPlatformShort);
    // Both records must name the same advert unit, or their figures could not be matched.
    EXPECT_EQ(r.adId, std::get<std::string>(*e.param("ad_unit_name")));
    EXPECT_FALSE(r.advertisingAppId);
    EXPECT_EQ(service->*c.counter, 1);
    EXPECT_EQ(log.count(c.paid), 1);
    // The counter's new value follows the text directly, without a space, so the first banner line
    // ends in "impression1".
    EXPECT_EQ(log.count(std::string(c.recorded) + "1"), 1);
    // Clears the screen for the next format. The result is not checked, because the banner and
    // MRec cases open no full-screen advert.
    net.closeAd();
    frames(2);
  }
}

}  // namespace
}  // namespace qz::ads_test
