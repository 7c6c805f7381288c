/*
 * Turns a number of seconds into countdown text and judges stored claim moments, keeping no state
 * between calls.
 */
#include "rewards/reward_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/text_formats.h"

namespace qz::reward_time {

std::string calendarCountdown(float seconds) {
  // Negative input becomes 0, and so does NaN, because std::max keeps its first argument when the
  // comparison is false.
  const double t = std::max(0.0, double(seconds));
  const auto hours = std::int64_t(std::floor(t / 3600.0)) % 48;
  const auto minutes = std::int64_t(std::floor(t / 60.0)) % 60;
  const auto secs = std::int64_t(std::floor(t)) % 60;
  return text::d2(hours) + ":" + text::d2(minutes) + ":" + text::d2(secs);
}

std::string spinCountdown(double secondsLeft) {
  const std::int64_t millis = std::isfinite(secondsLeft) ? std::llround(secondsLeft * 1000.0) : 0;
  // Taking off one millisecond before dividing makes a full second read as the one below: 86400000
  // ms gives 86399, shown as 23:59:59, while 1001 ms still gives 1.
  const std::int64_t shown = millis > 0 ? (millis - 1) / 1000 : 0;
  return text::d2(shown / 3600 % 24) + ":" + text::d2(shown / 60 % 60) + ":" + text::d2(shown % 60);
}

StoredClaim readClaim(std::string_view text) {
  StoredClaim claim;
  if (text.empty()) return claim;
  claim.state = DateTime::parse(text, claim.at) ? StoredClaim::State::Read : StoredClaim::State::Unreadable;
  return claim;
}

bool liesTooFarAhead(DateTime claim, DateTime now, double periodHours) {
  return claim.secondsSince(now) > periodHours * 3600.0;
}

}  // namespace qz::reward_time
