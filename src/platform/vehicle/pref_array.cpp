/*
 * Converts between a comma-separated preference value and a vector of ints. Reading goes through
 * parseIntArray(), which accepts the whole text or nothing.
 */
#include "platform/vehicle/pref_array.h"

#include <charconv>
#include <string>

#include "platform/prefs/prefs.h"
#include "platform/services/log.h"

namespace qz {

bool parseIntArray(std::string_view text, std::vector<int>& values) {
  values.clear();
  if (text.empty()) return true;
  size_t at = 0;
  // `<=` lets a trailing comma yield one more, empty item, so "5," is refused. After the last item
  // `at` is size + 1, which ends the loop.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, comma - at);
    int v = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // from_chars stops at the first character it cannot use and skips no spaces, so "12x" and "1,
    // 2" fail here, as does a number too large for int.
    if (item.empty() || ec != std::errc{} || end != item.data() + item.size()) {
      values.clear();
      return false;
    }
    values.push_back(v);
    at = comma + 1;
  }
  return true;
}

std::vector<int> readIntArray(std::string_view key) {
  std::vector<int> values;
  const std::string text = Prefs::getString(key);
  if (!parseIntArray(text, values))
    Log::warning("preference '{}': '{}' is not a list of whole numbers; reading it as empty", key, text);
  return values;
}

void writeIntArray(std::string_view key, const std::vector<int>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
  Prefs::setString(key, text);
}

}  // namespace qz
