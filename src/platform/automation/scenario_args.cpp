/*
 * Converts and checks the words of scenario lines, leaving the caller to report a word that is no
 * number.
 */
#include "platform/automation/scenario_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz::scenario_args {

bool toInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  // Stopping short of the end means trailing characters, so "12x" is refused.
  return r.ec == std::errc{} && r.ptr == end;
}

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // strtof also accepts "inf" and "nan" and returns infinity on overflow; isfinite refuses them
  // all.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string formatFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool need(const std::vector<std::string>& words, size_t count, std::string_view usage, std::string& error) {
  if (words.size() == count) return true;
  error = "usage: " + std::string(usage);
  return false;
}

}  // namespace qz::scenario_args
