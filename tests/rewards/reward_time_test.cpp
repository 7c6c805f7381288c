/*
 * Pins the text and parsing rules of the reward timers with tables of input and expected result.
 * The two countdowns round and wrap differently, so each has its own table. A further table sorts
 * stored claim texts into three states.
 */
#include "rewards/reward_time.h"

#include <gtest/gtest.h>

namespace qz::reward_time {
namespace {

// 180000 s is 50 h, shown as 02 because 48 h are taken off.
TEST(RewardCountdowns, CalendarShowsHoursModulo48RoundedDown) {
  const std::pair<float, const char*> cases[] = {
      {3725.f, "01:02:05"},        {86399.96f, "23:59:59"},  {86400.f, "24:00:00"}, {59.99f, "00:00:59"},
      {0.f, "00:00:00"},           {-5.f, "00:00:00"},       {9.98f, "00:00:09"},   {180000.f, "02:00:00"},
      {172799.f, "47:59:59"},      {36000.5f, "10:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(calendarCountdown(seconds), text) << seconds << " s";
}

// The last whole second strictly below the value is shown: 1800.0 gives 1799, so 00:29:59, but
// 1800.5 gives 1800, so 00:30:00.
TEST(RewardCountdowns, SpinShowsTheHoursPartAndCountsABegunSecondAsGone) {
  const std::pair<double, const char*> cases[] = {
      {86400.0, "23:59:59"},  // a cooldown just begun
      {86399.0, "23:59:58"},  {1800.0, "00:29:59"}, {1800.5, "00:30:00"}, {3661.0, "01:01:00"},
      {0.0005, "00:00:00"},   {0.0, "00:00:00"},    {-30.0, "00:00:00"},  {93600.0 - 0.02, "01:59:59"},  // 26 h
      {90000.0, "00:59:59"},                                                                          // 25 h
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(spinCountdown(seconds), text) << seconds << " s";
}

TEST(RewardClaimText, EmptyIsNoClaimAndGarbageIsUnreadable) {
  using State = StoredClaim::State;
  const std::pair<const char*, State> cases[] = {
      {"", State::None},
      {"2030-06-15T12:00:00.000Z", State::Read},
      {"2030-06-15T14:00:00.000+02:00", State::Read},
      {"yesterday", State::Unreadable},
      {"06/15/2030 12:00:00", State::Unreadable},
      {"2030-06-31T12:00:00Z", State::Unreadable},
  };
  for (const auto& [text, state] : cases) EXPECT_EQ(readClaim(text).state, state) << text;
  // The +02:00 offset is taken off, so 14:00 there is 12:00 universal time.
  EXPECT_EQ(readClaim("2030-06-15T14:00:00.000+02:00").at, DateTime::fromUtc(2030, 6, 15, 12));
}

}  // namespace
}  // namespace qz::reward_time
