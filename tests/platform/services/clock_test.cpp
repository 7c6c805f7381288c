/*
 * Checks the millisecond date type and the game clock built on it. The date tests cover conversion
 * to and from text, calendar fields and arithmetic. The clock is process-wide and moves only when
 * it is advanced or shifted, so the clock tests first set it to a fixed start and a local offset.
 * The last test starts it from the real time instead.
 */
#include "platform/services/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {

TEST(DateTime, TextRoundTripsExactlyToTheMillisecond) {
  struct Case {
    int64_t unixMillis;
    const char* text;
  };
  // The cases cover the epoch, a time before it, a leap day, the day after one, and both ends of
  // the four-digit years.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1797998935123, "2026-12-23T04:08:55.123Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {1709208000001, "2024-02-29T12:00:00.001Z"},
      {951868800000, "2000-03-01T00:00:00.000Z"},
      {253402300799999, "9999-12-31T23:59:59.999Z"},
      {-62167219200000, "0000-01-01T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    const DateTime t{c.unixMillis};
    EXPECT_EQ(t.toText(), c.text);
    // Starts at a value that no case uses, so a parse that wrote nothing would be noticed.
    DateTime back{42};
    ASSERT_TRUE(DateTime::parse(c.text, back)) << c.text;
    EXPECT_EQ(back.unixMillis, c.unixMillis) << c.text;
  }
}

TEST(DateTime, FieldsReadInUtc) {
  const DateTime t{1797998935123};  // 2026-12-23T04:08:55.123Z
  EXPECT_EQ(t.year(), 2026);
  EXPECT_EQ(t.month(), 12);
  EXPECT_EQ(t.day(), 23);
  EXPECT_EQ(t.hour(), 4);
  EXPECT_EQ(t.minute(), 8);
  EXPECT_EQ(t.second(), 55);
  EXPECT_EQ(t.millisecond(), 123);
  // 2026 has 365 days and December 23 is eight days before its end, giving 357. The leap year 2024
  // reaches 366.
  EXPECT_EQ(t.dayOfYear(), 357);
  EXPECT_EQ(DateTime::fromUtc(2024, 12, 31, 23, 59).dayOfYear(), 366);
  EXPECT_EQ(DateTime::fromUtc(1969, 12, 31, 12).dayOfYear(), 365);
  EXPECT_EQ(DateTime::fromUtc(2026, 12, 23, 4, 8, 55, 123), t);
  // A month past December carries over into the next year here, whereas parse() below refuses one.
  EXPECT_EQ(DateTime::fromUtc(2026, 13, 1), DateTime::fromUtc(2027, 1, 1));
  EXPECT_EQ(t.startOfDay().toText(), "2026-12-23T00:00:00.000Z");
  // One millisecond before the epoch belongs to the last day of 1969. Rounding the division toward
  // zero would give 1970-01-01.
  EXPECT_EQ(DateTime{-1}.startOfDay().toText(), "1969-12-31T00:00:00.000Z");
  EXPECT_EQ(DateTime::fromUnixSeconds(1797998935).addSeconds(0.123), t);
}

TEST(DateTime, ParseAcceptsShortFormsAndRejectsGarbage) {
  DateTime t;
  ASSERT_TRUE(DateTime::parse("2026-12-23T04:08:55Z", t));
  EXPECT_EQ(t, DateTime::fromUtc(2026, 12, 23, 4, 8, 55));

  // Among these are days that do not exist, such as February 29 in 2026, which is not a leap year,
  // and fields that are one past their range.
  for (const char* bad : {"", "garbage", "2026-12-23", "2026-12-23 04:08:55.123Z", "2026-13-01T00:00:00.000Z",
                          "2026-00-01T00:00:00.000Z", "2026-02-29T00:00:00.000Z", "2026-04-31T00:00:00.000Z",
                          "2026-12-23T24:00:00.000Z", "2026-12-23T04:60:00.000Z", "2026-12-23T04:08:60.000Z",
                          "2026-12-23T04:08:55.123Zx", "2026-1-23T04:08:55.123Z", " 2026-12-23T04:08:55.123Z",
                          "+2026-12-23T04:08:55.123Z", "2026-12-23T04:08:55.12a", "2026-12-23T04:08:55.Z",
                          "2026-12-23T04:08:55.5"}) {
    DateTime out{7};
    EXPECT_FALSE(DateTime::parse(bad, out)) << bad;
    EXPECT_EQ(out.unixMillis, 7) << "left unchanged: " << bad;
  }
}

TEST(DateTime, ArithmeticAndOrdering) {
  const DateTime a = DateTime::fromUtc(2026, 3, 1);
  EXPECT_EQ(a.addHours(-24).toText(), "2026-02-28T00:00:00.000Z");
  // One and a half days are 36 hours, which ends at noon on March 2.
  EXPECT_EQ(a.addDays(1.5).toText(), "2026-03-02T12:00:00.000Z");
  EXPECT_DOUBLE_EQ(a.addSeconds(90.25).secondsSince(a), 90.25);
  // The result is negative when the argument is the later time: two hours are 7200 seconds.
  EXPECT_DOUBLE_EQ(a.secondsSince(a.addHours(2)), -7200.0);
  // A thousandth of a second is the smallest step the type can hold.
  EXPECT_LT(a, a.addSeconds(0.001));
  EXPECT_GT(a, a.addSeconds(-0.001));
  EXPECT_NE(a, a.addSeconds(0.001));
}

class ClockTest : public ::testing::Test {
 protected:
  const DateTime start = DateTime::fromUtc(2026, 12, 23, 22, 30);
  void SetUp() override { Clock::resetForTests(start, 5.5); }
  test::ProcessGuard guard;
};

TEST_F(ClockTest, NowIsStartPlusAdvancedPlusShifted) {
  EXPECT_EQ(Clock::utcNow(), start);
  // A frame of 1/60 s is about 16.67 ms, so the clock has to carry the fractions. Rounding each
  // frame to 17 ms would give 10.2 s after 600 frames instead of 10.
  for (int i = 0; i < 600; ++i) Clock::advance(1.0 / 60.0);
  EXPECT_EQ(Clock::utcNow(), start.addSeconds(10));
  Clock::shift(2);
  EXPECT_EQ(Clock::utcNow(), start.addSeconds(10).addHours(2));
  // Unlike advance(), shift() accepts a negative amount. The hours add up to 2 - 0.5 = 1.5 and the
  // seconds to 10.25.
  Clock::shift(-0.5);
  Clock::advance(0.25);
  EXPECT_EQ(Clock::utcNow(), start.addSeconds(10.25).addHours(1.5));
  EXPECT_EQ(Clock::localNow(), Clock::utcNow().addHours(5.5));
  EXPECT_EQ(Clock::localNow().day(), 24) << "local date rolls over before the UTC one";
}

TEST_F(ClockTest, RefusesToRunBackwardsOrByNonFiniteTime) {
  LogCapture log;
  Clock::advance(-1.0);
  // NaN makes every ordered comparison false, so a check for negative values alone would let it
  // through.
  Clock::advance(std::numeric_limits<double>::quiet_NaN());
  Clock::shift(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Clock::utcNow(), start);
  // One line for each of the three refused calls, none of which moved the time.
  EXPECT_EQ(log.count("Clock: refused"), 3);
}

TEST(ClockStart, StartsAtTheRealDateTime) {
  test::ProcessGuard guard;
  const DateTime before = DateTime::fromUtc(2025, 1, 1);
  Clock::start();
  const DateTime now = Clock::utcNow();
  EXPECT_GT(now, before);
  EXPECT_LT(now, DateTime::fromUtc(2200, 1, 1));
  // Time zones reach at most 14 hours from UTC.
  EXPECT_LE(std::abs(Clock::localHourOffset()), 14.0);
  Clock::advance(3.0);
  // The comparison is exact, so any real time that leaked in since now was read would break it.
  EXPECT_EQ(Clock::utcNow(), now.addSeconds(3.0)) << "does not move with wall time";
}

}  // namespace qz
