/*
 * Converts between a millisecond count and calendar fields, reads and writes the text form, and
 * keeps the game's clock. The calendar work goes through day numbers: daysFromCivil() and
 * civilFromDays() are inverses, and floorDiv() keeps both right before 1970. The clock is one
 * global state holding a start moment, the seconds advanced and the hours shifted; utcNow() adds
 * them up on each call. That state has no lock, so calls from several threads need their own
 * ordering.
 */
#include "platform/services/clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <ctime>

#include "platform/services/log.h"

namespace qz {
namespace {

constexpr int64_t kMillisPerDay = 86'400'000;

// Rounds towards minus infinity where C++ division rounds towards zero. For -1 and 1000 the plain
// quotient is 0 and the correction makes it -1, so a moment just before 1970 falls on the previous
// day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Proleptic Gregorian calendar <-> days since 1970-01-01, counting years from March so the leap
// day falls at the end of each 400-year era's year.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Days since 1 March; the 153/5 slope reproduces the 31 and 30 day month lengths. For 1970-01-01
  // the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
  // 719468 gives 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. On the last day of an era, 146096 -
  // 100 + 4 - 1 = 145999 gives year 399; a plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

int64_t millisOfDay(int64_t unixMillis) { return unixMillis - floorDiv(unixMillis, kMillisPerDay) * kMillisPerDay; }
Civil civilOf(int64_t unixMillis) { return civilFromDays(floorDiv(unixMillis, kMillisPerDay)); }

// Reads exactly `count` digits.
bool readDigits(std::string_view& text, int count, int& value) {
  if (text.size() < size_t(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[size_t(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  text.remove_prefix(size_t(count));
  return true;
}

bool readChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

struct ClockState {
  DateTime start;
  double advancedSeconds = 0.0;
  double shiftedHours = 0.0;
  double localOffsetHours = 0.0;
  bool started = false;
};
ClockState g_clock;

// Rounds to the nearest millisecond. Callers keep their running totals in double and round when
// reading, so three frames of 0.0004 s count as 1 ms instead of vanishing one by one.
int64_t toMillis(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

DateTime DateTime::fromUnixSeconds(int64_t seconds) { return {seconds * 1000}; }

DateTime DateTime::fromUtc(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Counts months from year 0 so that any month number lands in the right year: month 0 of 2026
  // gives index 24311, which is year 2025, month 12. Days and times are then added as plain
  // amounts, which makes them roll over as well.
  const int64_t monthIndex = int64_t(year) * 12 + (month - 1);
  const int64_t y = floorDiv(monthIndex, 12);
  const int m = int(monthIndex - y * 12) + 1;
  const int64_t days = daysFromCivil(y, m, 1) + (day - 1);
  const int64_t millis = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  return {days * kMillisPerDay + millis};
}

std::string DateTime::toText() const {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year(), month(), day(), hour(), minute(),
                     second(), millisecond());
}

std::string DateTime::toTextWithOffset(double offsetHours) const {
  const int minutes = std::isfinite(offsetHours) ? int(std::lround(offsetHours * 60.0)) : 0;
  const DateTime wall = addSeconds(minutes * 60.0);
  // The sign is printed apart from the digits, because -30 / 60 is 0 and would lose it. An offset
  // of -0.5 hours comes out as "-00:30".
  const int a = std::abs(minutes);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", wall.year(), wall.month(), wall.day(),
                     wall.hour(), wall.minute(), wall.second(), wall.millisecond(), minutes < 0 ? '-' : '+', a / 60,
                     a % 60);
}

bool DateTime::parse(std::string_view text, DateTime& out, int* offsetMinutes) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!readDigits(text, 4, y) || !readChar(text, '-') || !readDigits(text, 2, mo) || !readChar(text, '-') ||
      !readDigits(text, 2, d) || !readChar(text, 'T') || !readDigits(text, 2, h) || !readChar(text, ':') ||
      !readDigits(text, 2, mi) || !readChar(text, ':') || !readDigits(text, 2, s))
    return false;
  if (readChar(text, '.') && !readDigits(text, 3, ms)) return false;
  int offset = 0;
  if (!readChar(text, 'Z') && !text.empty()) {
    // The sign has to be looked at here, before readChar() consumes it.
    const int sign = text.front() == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if ((!readChar(text, '+') && !readChar(text, '-')) || !readDigits(text, 2, oh) || !readChar(text, ':') ||
        !readDigits(text, 2, om) || oh > 23 || om > 59)
      return false;
    offset = sign * (oh * 60 + om);
  }
  if (!text.empty()) return false;
  // fromUtc() would quietly roll 30 February into March, so the ranges are checked first. The
  // month test must come before daysInMonth(), which uses the month as an array index.
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) return false;
  // The text holds wall-clock time, so the offset is subtracted: 06:08:55+02:00 has offset 120 and
  // becomes 04:08:55 UTC.
  out = fromUtc(y, mo, d, h, mi, s, ms).addSeconds(-offset * 60.0);
  if (offsetMinutes) *offsetMinutes = offset;
  return true;
}

DateTime DateTime::addSeconds(double seconds) const { return {unixMillis + toMillis(seconds)}; }
DateTime DateTime::addHours(double hours) const { return addSeconds(hours * 3600.0); }
DateTime DateTime::addDays(double days) const { return addSeconds(days * 86400.0); }
double DateTime::secondsSince(DateTime other) const { return double(unixMillis - other.unixMillis) / 1000.0; }
DateTime DateTime::startOfDay() const { return {floorDiv(unixMillis, kMillisPerDay) * kMillisPerDay}; }

int DateTime::year() const { return int(civilOf(unixMillis).year); }
int DateTime::month() const { return civilOf(unixMillis).month; }
int DateTime::day() const { return civilOf(unixMillis).day; }
int DateTime::dayOfYear() const {
  const Civil c = civilOf(unixMillis);
  return int(floorDiv(unixMillis, kMillisPerDay) - daysFromCivil(c.year, 1, 1)) + 1;
}
int DateTime::hour() const { return int(millisOfDay(unixMillis) / 3'600'000); }
int DateTime::minute() const { return int(millisOfDay(unixMillis) / 60'000 % 60); }
int DateTime::second() const { return int(millisOfDay(unixMillis) / 1000 % 60); }
int DateTime::millisecond() const { return int(millisOfDay(unixMillis) % 1000); }

void Clock::start() {
  using namespace std::chrono;
  const int64_t nowMillis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The offset is the local wall-clock reading minus UTC, both taken from the same instant.
  const std::time_t t = std::time_t(floorDiv(nowMillis, 1000));
  std::tm local{};
  double offsetHours = 0.0;
  if (localtime_r(&t, &local)) {
    const DateTime wall = DateTime::fromUtc(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                            local.tm_min, local.tm_sec);
    // Reading the local fields as if they were UTC makes the difference the offset: 12:00 local at
    // 10:00 UTC is 7,200,000 ms, or 2.0 hours. It is taken once, so a daylight saving change
    // during a run does not move it.
    offsetHours = double(wall.unixMillis - int64_t(t) * 1000) / 3'600'000.0;
  } else {
    Log::warning("Clock: could not read the local time zone; local time is UTC");
  }
  g_clock = ClockState{{nowMillis}, 0.0, 0.0, offsetHours, true};
}

void Clock::advance(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) {
    Log::warning("Clock: refused to advance by {} seconds", seconds);
    return;
  }
  g_clock.advancedSeconds += seconds;
}

bool Clock::shift(double hours) {
  // A shift past a few lifetimes would take the date out of the range times are counted in.
  constexpr double kMostHours = 1e6;
  // The limit applies to the sum of all shifts, so after 999,999 hours a shift of 2 is refused
  // while one of -2 still works.
  if (!std::isfinite(hours) || std::fabs(g_clock.shiftedHours + hours) > kMostHours) {
    Log::warning("Clock: refused to shift by {} hours", hours);
    return false;
  }
  g_clock.shiftedHours += hours;
  return true;
}

void Clock::resetForTests(DateTime fixedStart, double localOffsetHours) {
  // Marking the clock as started keeps the first utcNow() from replacing the fixed start with the
  // real time.
  g_clock = ClockState{fixedStart, 0.0, 0.0, localOffsetHours, true};
}

DateTime Clock::utcNow() {
  if (!g_clock.started) start();
  return {g_clock.start.unixMillis + toMillis(g_clock.advancedSeconds) + toMillis(g_clock.shiftedHours * 3600.0)};
}

DateTime Clock::localNow() { return utcNow().addHours(localHourOffset()); }

double Clock::localHourOffset() {
  if (!g_clock.started) start();
  return g_clock.localOffsetHours;
}

}  // namespace qz
