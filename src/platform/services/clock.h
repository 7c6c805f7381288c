#pragma once
// Date and time. A DateTime is a point in time in milliseconds since 1970-01-01 UTC; its fields
// read in UTC. The Clock starts at the real date and time and then moves only with the frame time
// the engine feeds it (and explicit shifts), so a simulated run is repeatable.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

struct DateTime {
  int64_t unixMillis = 0;

  static DateTime fromUnixSeconds(int64_t seconds);
  // Fields out of range roll over (month 13 is January of the next year, hour 24 the next day).
  static DateTime fromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0);

  // "2026-12-23T04:08:55.123Z"; years 0 to 9999 read back exactly with parse().
  std::string toText() const;
  // The wall-clock reading `offsetHours` ahead of UTC with that offset written out
  // ("2026-12-23T06:08:55.123+02:00"), whole minutes; parse() reads it back to this moment.
  std::string toTextWithOffset(double offsetHours) const;
  // Accepts what toText and toTextWithOffset write; the milliseconds and the zone may be left
  // out (no zone reads as UTC). `offsetMinutes`, when given, gets the written offset. On bad
  // text returns false and leaves both as they were.
  static bool parse(std::string_view text, DateTime& out, int* offsetMinutes = nullptr);

  DateTime addSeconds(double seconds) const;
  DateTime addHours(double hours) const;
  DateTime addDays(double days) const;
  double secondsSince(DateTime other) const;
  // Midnight at the start of this date.
  DateTime startOfDay() const;

  int year() const;
  int month() const;      // 1-12
  int day() const;        // 1-31
  int dayOfYear() const;  // 1-366
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;

  auto operator<=>(const DateTime&) const = default;
};

class Clock {
 public:
  // Captures the real date and time and the machine's UTC offset.
  static void start();
  // Unscaled frame time, from the engine once per frame. Negative or non-finite time is refused.
  static void advance(double seconds);
  // Moves the clock by whole or part hours either way (tests, scenario "clock advance").
  // False, and nothing moved, for a shift that is not finite or would leave the clock more than
  // a million hours (114 years) from where it started.
  static bool shift(double hours);
  // Starts from a fixed date-time with a given local offset, nothing advanced or shifted.
  static void resetForTests(DateTime fixedStart, double localOffsetHours = 0.0);

  // start + advanced + shifted. Starts the clock on first use if start() was not called.
  static DateTime utcNow();
  // utcNow() plus the local offset captured at start; its fields read as local wall-clock time.
  static DateTime localNow();
  static double localHourOffset();
};

}  // namespace qz
