// The seven-day calendar's own rules: the week, the 24 hours, the double, the countdown, and the
// faults a store or a clock can bring.
#include <gtest/gtest.h>

#include <functional>

#include "platform/services/log.h"
#include "rewards/calendar_fixture.h"

namespace qz::test {
namespace {

// Drives RewardTimer through whole claims and waits, then reads the result from three places: the
// marks on the slots, the coins and the preference keys. A test first puts what it needs in the
// store, calls build() as the launch, claims with ClaimReward and moves the clock with later() or
// pass(). The order matters where a fault is planted, because it has to be in the store before the
// calendar is built. Across a restart only the store and the clock carry the calendar's state; the
// objects are new.
class Calendar : public CalendarFixture {};

TEST_F(Calendar, ANewPlayersFirstSlotIsDueAndTheCalendarOpensByItself) {
  build();
  EXPECT_EQ(openSlot(), 0);
  EXPECT_TRUE(readyMark(0));
  EXPECT_TRUE(shown());
  EXPECT_FALSE(countdown->enabled());
  EXPECT_EQ(timer->oldDate, RewardTimer::earliest());
}

TEST_F(Calendar, EachClaimPays100AndTheNextSlotOpens24HoursLaterThroughAWeek) {
  build();
  for (int day = 0; day < RewardTimer::kSlots; ++day) {
    SCOPED_TRACE("slot " + std::to_string(day));
    ASSERT_EQ(openSlot(), day);
    timer->ClaimReward(day);
    EXPECT_EQ(coins(), 100 * (day + 1));
    EXPECT_TRUE(claimedMark(day));
    EXPECT_FALSE(readyMark(day));
    EXPECT_EQ(openSlot(), -1);
    EXPECT_EQ(pref("clicked"), 0);
    EXPECT_TRUE(countdown->enabled());
    // Slot 6 is left out: its claim clears the week at once, so neither its day key nor
    // "lastClaimedDay" would hold the values checked here.
    if (day < RewardTimer::kSlots - 1) {
      EXPECT_EQ(pref("lastClaimedDay"), day);
      EXPECT_EQ(pref(("Day" + std::to_string(day)).c_str()), 1);
    }
    later(23.0 + 59.0 / 60.0);
    EXPECT_EQ(openSlot(), -1) << "a minute early";
    later(1.0 / 60.0);
    if (day < RewardTimer::kSlots - 1) {
      // The current day moves on when the next slot opens, not at the claim. After slot 2 is
      // claimed the keys read 2 with "clicked" 0; 24 hours later they read 3 with "clicked" 1.
      EXPECT_EQ(pref("lastClaimedDay"), day + 1);
      EXPECT_EQ(pref("clicked"), 1);
    }
  }
  // The seventh claim started a new week: every key back to 0, and slot 0 opened 24 h later.
  for (int d = 0; d < RewardTimer::kSlots; ++d) EXPECT_EQ(pref(("Day" + std::to_string(d)).c_str()), 0);
  EXPECT_EQ(pref("lastClaimedDay"), 0);
  EXPECT_EQ(openSlot(), 0);
  EXPECT_TRUE(claimedMark(6)) << "the marks stay until the scene loads again";
  restart();
  EXPECT_EQ(openSlot(), 0);
  for (int d = 0; d < RewardTimer::kSlots; ++d) EXPECT_FALSE(claimedMark(d));
}

TEST_F(Calendar, TheCountdownRunsFromTheClaim) {
  build();
  timer->ClaimReward(0);
  pass(0.04f);
  EXPECT_EQ(countdown->text, "23:59:59");
  later(1.0);
  // Only hours and minutes are compared, which leaves the seconds free.
  EXPECT_EQ(countdown->text.substr(0, 5), "22:59");
  later(22.0);
  EXPECT_EQ(countdown->text.substr(0, 5), "00:59");
  later(1.0);
  EXPECT_EQ(timer->timeRemaining, 0.f);
  EXPECT_EQ(countdown->text.substr(0, 5), "00:59") << "the text keeps its last value";
}

TEST_F(Calendar, AnOpenSlotLeftUnclaimedIsOfferedAgainAtTheNextLaunch) {
  build();
  timer->ClaimReward(0);
  later(24.0);
  ASSERT_EQ(openSlot(), 1);
  timer->back();
  // The clock is shifted without a frame, so it is the new launch that meets the two days away.
  // They are twice the wait, yet must not skip a slot.
  Clock::shift(48.0);
  restart();
  EXPECT_EQ(openSlot(), 1) << "the same slot, not the next one";
  EXPECT_TRUE(shown());
  EXPECT_EQ(pref("lastClaimedDay"), 1);
}

TEST_F(Calendar, TheDoublePaysTheClaimOnceMoreOnceAndThenClosesThePanel) {
  RecordingAdProvider& ads = addAdService();
  ads.ready[size_t(AdFormat::Rewarded)] = true;
  build();
  timer->ClaimReward(0);
  EXPECT_TRUE(active(congratsChild(0)));
  run(2.1f);
  EXPECT_FALSE(active(congratsChild(0)));
  EXPECT_TRUE(active(congratsChild(1))) << "the offer to double";

  timer->DoubleReward();
  // DoubleReward leaves its payout in this callback, and the test calls it in place of the ad
  // network.
  ASSERT_TRUE(AdMediation_Handler::NotifyReward);
  LogCapture log;
  AdMediation_Handler::NotifyReward();
  AdMediation_Handler::NotifyReward();  // the network reports the same video twice
  EXPECT_EQ(coins(), 200);
  EXPECT_EQ(timer->currentReward, 200);
  EXPECT_EQ(log.count("paid once only"), 1);
  EXPECT_TRUE(active(congratsChild(0)));
  run(2.1f);
  EXPECT_FALSE(active(congrats));
  EXPECT_TRUE(active(loading));
  EXPECT_FALSE(shown());

  // A second video for the same claim pays nothing either.
  timer->DoubleReward();
  AdMediation_Handler::NotifyReward();
  EXPECT_EQ(coins(), 200);
}

TEST_F(Calendar, WithoutAVideoTheDoublePaysNothingUntilDeclined) {
  build();
  timer->ClaimReward(0);
  run(2.1f);
  timer->DoubleReward();  // no ad service
  // Longer than the 2.1 s in which a paid double closes the panel, so a panel still open here is
  // waiting for the player.
  run(3.f);
  EXPECT_EQ(coins(), 100);
  EXPECT_TRUE(active(congrats));
  timer->NotWantDoubleReward();
  EXPECT_FALSE(active(congrats));
  EXPECT_TRUE(active(loading));
  EXPECT_FALSE(shown());
}

// Stores and clocks that cannot be right each give one log line and a calendar that opens
// again no sooner than 24 hours after the last real claim, and never later than needed.
TEST_F(Calendar, FaultyStoresAndClocksLeaveAClaimableCalendar) {
  struct Case {
    const char* name;
    std::function<void()> store;  // before the launch, with the clock at the claim's moment
    double hoursToOpen;           // from the launch; 0: open at once
    int slot;                     // the slot that then opens
    const char* logged;
  };
  const DateTime claim = ProcessGuard::startTime();
  const auto lastClaimed = [](DateTime at) { Prefs::setString("LastClaimed", at.toTextWithOffset(0)); };
  // Marks the first claimedDays slots as claimed: week(3, 2, 0) is a player who has claimed slots
  // 0 to 2 and waits for slot 3.
  const auto week = [](int claimedDays, int current, int clicked) {
    for (int d = 0; d < claimedDays; ++d) Prefs::setInt("Day" + std::to_string(d), 1);
    Prefs::setInt("lastClaimedDay", current);
    Prefs::setInt("clicked", clicked);
  };
  // A date 2 hours ahead is kept, so the wait is 2 + 24 = 26 hours; one 5 days ahead is not, and
  // the wait is 24 hours from the launch instead of 144. When the current day is no slot, the day
  // keys decide: three claimed days give slot 3, a full week gives slot 0.
  const Case cases[] = {
      {"unreadable date", [&] { week(3, 2, 0); Prefs::setString("LastClaimed", "last tuesday"); }, 24.0, 3,
       "not a date"},
      {"date days ahead", [&] { week(3, 2, 0); lastClaimed(claim.addHours(24 * 5)); }, 24.0, 3, "ahead of the clock"},
      {"clock set back 2 h", [&] { week(3, 2, 0); lastClaimed(claim.addHours(2)); }, 26.0, 3, "before the last claim"},
      {"current day too high", [&] { week(3, 9, 0); lastClaimed(claim); }, 24.0, 3, "held 9, not a slot"},
      {"current day negative, next open", [&] { week(1, -4, 1); lastClaimed(claim.addHours(-30)); }, 0.0, 1,
       "held -4, not a slot"},
      {"current day too high after a full week", [&] { week(7, 12, 0); lastClaimed(claim); }, 24.0, 0,
       "after a full week"},
      {"week ended without starting again", [&] { week(7, 6, 0); lastClaimed(claim); }, 24.0, 0,
       "ended without starting again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.store();
    // Capturing starts before the launch, since the faults are found and logged from build() on.
    LogCapture log;
    build();
    if (c.hoursToOpen > 0.0) {
      EXPECT_EQ(openSlot(), -1) << "not at once";
      // Stops 0.05 hours, or 3 minutes, short of the opening; the second step covers the rest.
      later(c.hoursToOpen - 0.05);
      EXPECT_EQ(openSlot(), -1) << "not early";
      later(0.05);
    }
    EXPECT_EQ(openSlot(), c.slot);
    EXPECT_EQ(log.count(c.logged), 1);
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the fault";
    // The stored date must be readable again by now, even in the case that began with "last
    // tuesday".
    DateTime stored;
    EXPECT_TRUE(DateTime::parse(Prefs::getString("LastClaimed"), stored));
    const int day = Prefs::getInt("lastClaimedDay");
    EXPECT_TRUE(day >= 0 && day < RewardTimer::kSlots);
    timer->ClaimReward(c.slot);
    EXPECT_EQ(coins(), 100);
    later(23.9);
    EXPECT_EQ(openSlot(), -1) << "never twice in 24 h";
  }
}

TEST_F(Calendar, ClaimsOfSlotsThatAreNotOpenPayNothing) {
  build();
  LogCapture log;
  // -1 and 7 lie just outside the slots 0 to 6; 3 is a real slot whose turn has not come.
  for (int slot : {-1, 7, 3}) timer->ClaimReward(slot);
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(log.count("nothing claimed"), 3);
  timer->ClaimReward(0);
  timer->ClaimReward(0);
  EXPECT_EQ(coins(), 100) << "a slot pays once";
}

}  // namespace
}  // namespace qz::test
