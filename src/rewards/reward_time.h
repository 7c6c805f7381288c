#pragma once
// What the reward timers share: their countdown texts and how they read a stored claim moment.
#include <string>
#include <string_view>

#include "platform/services/clock.h"

namespace qz::reward_time {

// The calendar's countdown: hours (modulo 48), minutes and seconds, each rounded down and at
// least two digits ("01:02:05").
std::string calendarCountdown(float seconds);

// The spin timer's countdown: the hours part (0 to 23; whole days are not shown), minutes and
// seconds of what is left, at least two digits each. A second that has begun counts as gone, so
// a full day just begun reads 23:59:59.
std::string spinCountdown(double secondsLeft);

// A claim moment as the store holds it.
struct StoredClaim {
  enum class State { None, Read, Unreadable };
  State state = State::None;
  DateTime at;
};
// Empty text is no claim; text that is not a date-time is unreadable.
StoredClaim readClaim(std::string_view text);

// A claim that reads more than `periodHours` ahead of the clock cannot come from a clock set
// back within one period; the timers then count from now, which neither pays early nor locks
// the player out.
bool liesTooFarAhead(DateTime claim, DateTime now, double periodHours);

}  // namespace qz::reward_time
