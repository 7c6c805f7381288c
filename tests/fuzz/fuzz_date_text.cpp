// Date texts, as the reward timers store them: parsed, and a text that parses is written back
// and must read back to the same moment and offset (years 0 to 9999, as toText promises).
#include <cstdlib>

#include "fuzz_support.h"
#include "rewards/reward_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qz;
  fuzz::quietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const reward_time::StoredClaim claim = reward_time::readClaim(text);
  DateTime at;
  int offset = 0;
  if (!DateTime::parse(text, at, &offset)) return 0;
  if (claim.state != reward_time::StoredClaim::State::Read || claim.at != at) std::abort();
  const DateTime now = DateTime::fromUtc(2030, 6, 15, 12);
  (void)reward_time::liesTooFarAhead(at, now, 24.0);
  (void)at.secondsSince(now);
  (void)at.startOfDay().dayOfYear();
  (void)reward_time::spinCountdown(at.secondsSince(now));
  (void)reward_time::calendarCountdown(float(at.secondsSince(now)));
  const int localYear = at.addHours(offset / 60.0).year();
  if (at.year() < 0 || at.year() > 9999 || localYear < 0 || localYear > 9999) return 0;
  DateTime back;
  int backOffset = 0;
  if (!DateTime::parse(at.toText(), back, nullptr) || back != at) std::abort();
  if (!DateTime::parse(at.toTextWithOffset(offset / 60.0), back, &backOffset) || back != at || backOffset != offset)
    std::abort();
  return 0;
}
