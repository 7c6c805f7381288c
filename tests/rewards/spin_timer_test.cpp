// The free spin's cooldown on the shipped wheel panel: the stored universal time, the status
// labels, the claim button and the video that buys a spin.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/set_active.h"
#include "platform/services/log.h"
#include "platform/ui/ui_system.h"
#include "rewards/wheel_fixture.h"

namespace qz::test {
namespace {

// The timer and wheel pointers are null until openWheel(), so status() and videoOffer() need it
// first; claimedHoursAgo() writes only the preference and can come before or after.
class SpinTimer : public WheelFixture {
 protected:
  std::string status() const { return text(std::string(kPanel) + "/Status"); }
  GameObject* videoOffer() const { return timer->watchVideoPanal.get(); }
  // A negative count puts the claim ahead of the clock: -2 stores a time two hours from now,
  // leaving 24 + 2 = 26 h to wait.
  void claimedHoursAgo(double hours) {
    Prefs::setString("SpinlastClaimTime", Clock::utcNow().addHours(-hours).toText());
  }
};

TEST_F(SpinTimer, TheFirstSpinIsFreeAndTheCooldownCountsDownFromIt) {
  openWheel();
  EXPECT_EQ(status(), "Spin");
  EXPECT_TRUE(timer->canClaimReward);
  EXPECT_FALSE(Prefs::hasKey("SpinlastClaimTime"));

  LogCapture log;
  ASSERT_TRUE(UiSystem::clickPath(world, std::string(kPanel) + "/Spin"));
  EXPECT_TRUE(log.contains("Reward Spin Ab"));
  EXPECT_TRUE(wheel->spinning);
  EXPECT_FALSE(spinButton()->interactable);
  // The clock stands still until pass() moves it, so the stored text must equal the present time
  // and the full 86400 s are left, shown as 23:59:59.
  EXPECT_EQ(Prefs::getString("SpinlastClaimTime"), Clock::utcNow().toText()) << "universal time, as text";
  EXPECT_EQ(status(), "23:59:59");
  // 1.02 s is 61 frames of 1/60 s, about 1.017 s: just enough to cross one second, with 86398.98 s
  // left.
  pass(1.02f);
  EXPECT_EQ(status(), "23:59:58") << "once a second";
  pass(float(config->duration));
  EXPECT_TRUE(spinButton()->interactable) << "the wheel enables it when it stops";

  // A press during the cooldown offers the video instead.
  pass(3.f);
  LogCapture again;
  ASSERT_TRUE(UiSystem::clickPath(world, std::string(kPanel) + "/Spin"));
  // The shorter text is also part of "Reward Spin Ab", so the next check is needed to show that
  // this press claimed nothing.
  EXPECT_EQ(again.count("Reward Spin"), 1);
  EXPECT_FALSE(again.contains("Reward Spin Ab"));
  EXPECT_FALSE(wheel->spinning);
  EXPECT_TRUE(active(videoOffer()));
}

TEST_F(SpinTimer, TheCooldownFollowsTheStoredClaim) {
  struct Case {
    const char* name;
    double hoursAgo;
    const char* status;
    bool free;
    bool kept;  // the stored claim is still there
  };
  const Case cases[] = {
      {"just claimed", 0.0, "23:59:59", false, true},
      {"23.5 h ago", 23.5, "00:29:59", false, true},
      {"a minute to go", 24.0 - 1.0 / 60.0, "00:00:59", false, true},
      {"24 h ago", 24.0, "Spin", true, true},
      {"199 h ago", 199.0, "Spin", true, true},
      {"250 h ago: forgotten", 250.0, "Spin", true, false},
      {"clock set back 2 h: 26 h left", -2.0, "01:59:59", false, true},
  };
  // One open panel serves all rows, since UpdateRewardState() takes up the newly stored claim; no
  // frame runs between them, so the clock adds nothing to hoursAgo.
  openWheel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    claimedHoursAgo(c.hoursAgo);
    timer->UpdateRewardState();
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(timer->canClaimReward, c.free);
    EXPECT_EQ(Prefs::hasKey("SpinlastClaimTime"), c.kept);
  }
}

TEST_F(SpinTimer, StoredTimesThatCannotBeRightCountFromNowWithOneLogLine) {
  struct Case {
    const char* name;
    std::function<void()> store;
    const char* logged;
  };
  const Case cases[] = {
      {"unreadable", [] { Prefs::setString("SpinlastClaimTime", "soon"); }, "not a date"},
      {"days ahead", [this] { claimedHoursAgo(-72.0); }, "ahead of the clock"},
      {"hours behind", [this] { claimedHoursAgo(-3.0); }, "before the last free spin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.store();
    LogCapture log;
    openWheel();
    // The label refreshes once a second, so two seconds give a repeated log line the chance to
    // show up in the count.
    pass(2.f);
    EXPECT_EQ(log.count(c.logged), 1);
    EXPECT_FALSE(timer->canClaimReward) << "no free spin out of a fault";
    DateTime stored;
    // Even "soon" must parse by now: the unreadable text has been replaced in the store.
    ASSERT_TRUE(DateTime::parse(Prefs::getString("SpinlastClaimTime"), stored));
    EXPECT_LE(stored.secondsSince(Clock::utcNow()), 3.0 * 3600.0 + 1.0) << "a day or less to wait";
  }
}

TEST_F(SpinTimer, AVideoBuysOneSpinAndLeavesTheCooldownAlone) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  claimedHoursAgo(2.0);
  openWheel();
  const std::string claim = Prefs::getString("SpinlastClaimTime");
  timer->ClaimReward();
  ASSERT_TRUE(active(videoOffer()));
  timer->watch_video();
  // The reward arrives through this static callback, which must be set once the video is asked
  // for; the test calls it by hand in the ad's place.
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  AdMediation_Handler::NotifyReward();
  EXPECT_TRUE(wheel->spinning);
  // The first spin must have stopped, or the check below could not tell a second one from it.
  pass(float(config->duration) + 3.f);
  AdMediation_Handler::NotifyReward();  // reported again, after the spin
  EXPECT_FALSE(wheel->spinning) << "one video, one spin";
  EXPECT_EQ(Prefs::getString("SpinlastClaimTime"), claim);

  // The panel is not offered once "Hidebtn" says so; SpinTemp offers it again.
  setActive(timer->watchVideoPanal, false);
  Prefs::setInt("Hidebtn", 1);
  timer->ClaimReward();
  EXPECT_FALSE(active(videoOffer()));
  timer->SpinTemp();
  timer->ClaimReward();
  EXPECT_TRUE(active(videoOffer()));
}

TEST_F(SpinTimer, AGivenRewardSpinsOnceInsideTheCooldown) {
  claimedHoursAgo(1.0);
  openWheel();
  timer->isGiveReward = true;
  timer->UpdateRewardState();
  EXPECT_EQ(status(), "Spin");
  timer->ClaimReward();
  EXPECT_TRUE(wheel->spinning);
  EXPECT_FALSE(timer->isGiveReward);
  // Unlike a video, this spin restarts the cooldown: the claim was an hour old, so an untouched
  // one would show 22:59:59.
  EXPECT_EQ(status(), "23:59:59");
}

}  // namespace
}  // namespace qz::test
