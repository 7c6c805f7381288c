/*
 * Drives the advert overlay against a simulated network and checks when a full-screen advert may
 * be closed and when it pays. The fixture loads one interstitial and one rewarded advert and
 * counts the network's reward and hidden events. Each test shows an advert, lets `watch` run
 * frames, then closes it and compares what the viewer and the counters say. The network is pumped
 * after each successful close, before the counters are read.
 */
#include "platform/desktop/ad_overlay_viewer.h"

#include <gtest/gtest.h>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

// The viewer in front of a network of its own, with one advert of each full-screen kind loaded.
class AdOverlayViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net.events(AdFormat::Rewarded).onRewardReceived.subscribe(
        [this](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    net.events(AdFormat::Interstitial).onAdHidden.subscribe([this](const std::string&, const AdInfo&) { ++hidden; });
    net.events(AdFormat::Rewarded).onAdHidden.subscribe([this](const std::string&, const AdInfo&) { ++hidden; });
    net.loadInterstitial("I");
    net.loadRewardedAd("R");
    net.pump();
  }

  // Runs the viewer for `seconds` in steps of a frame, pumping the network as the game does.
  void watch(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.1f) {
      viewer.update(net, 0.1f);
      net.pump();
    }
  }

  // Declared first, so it is constructed before the network and the viewer and destroyed after
  // them.
  test::ProcessGuard guard;
  SimulatedAdNetwork net;
  AdOverlayViewer viewer;
  int rewards = 0;
  int hidden = 0;
};

TEST_F(AdOverlayViewerTest, InterstitialClosesOnlyOnceTheCountdownEnds) {
  net.showInterstitial("I");
  watch(AdOverlayViewer::kSkipSeconds - 1.f);
  EXPECT_EQ(viewer.format(), AdFormat::Interstitial);
  EXPECT_FALSE(viewer.close(net));
  EXPECT_TRUE(net.isVisible(AdFormat::Interstitial));
  // Brings the total to half a second past kSkipSeconds, a margin wide enough that rounding in the
  // 0.1 s steps cannot decide the result.
  watch(1.5f);
  EXPECT_TRUE(viewer.closable());
  EXPECT_TRUE(viewer.close(net));
  net.pump();
  EXPECT_FALSE(net.visibleFullScreen());
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdOverlayViewerTest, RewardedVideoPaysOnceWhenWatchedToTheEnd) {
  net.showRewardedAd("R");
  watch(AdOverlayViewer::kRewardSeconds + 2.f);
  EXPECT_TRUE(viewer.rewardEarned());
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(viewer.close(net));
  net.pump();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hidden, 1);
}

TEST_F(AdOverlayViewerTest, RewardedVideoClosedEarlyPaysNothingAndTheNextStartsAfresh) {
  net.showRewardedAd("R");
  watch(AdOverlayViewer::kRewardSeconds - 2.f);
  EXPECT_TRUE(viewer.close(net));
  net.pump();
  EXPECT_EQ(rewards, 0);

  net.loadRewardedAd("R");
  net.pump();
  net.showRewardedAd("R");
  viewer.update(net, 0.1f);
  // The update that first sees a new showing resets the count to its full length and does not take
  // its own 0.1 s off.
  EXPECT_FLOAT_EQ(viewer.remaining(), AdOverlayViewer::kRewardSeconds);
  EXPECT_FALSE(viewer.rewardEarned());
}

}  // namespace
}  // namespace qz
