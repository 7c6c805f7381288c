#pragma once
// The number formats the game shows, one helper each, so every screen prints a number the same
// way. Midpoints round away from zero, as the store and HUD texts always have.
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace qz::text {

namespace detail {
inline std::int64_t roundAway(double v) { return static_cast<std::int64_t>(std::llround(v)); }
// At least `digits` digits, the sign in front of the padding.
inline std::string padded(std::int64_t v, int digits) {
  const std::string body = fmt::format("{:0{}}", v < 0 ? -v : v, digits);
  return v < 0 ? "-" + body : body;
}
}  // namespace detail

// "00": the nearest whole number, at least two digits (7 -> "07", 7.5 -> "08", 123 -> "123").
inline std::string twoDigits(double v) { return detail::padded(detail::roundAway(v), 2); }

// "F0": the nearest whole number, no padding (2.5 -> "3", -0.4 -> "0").
inline std::string fixed0(double v) {
  const std::int64_t n = detail::roundAway(v);
  return fmt::format("{}", n);
}

// "{0:n0}": the nearest whole number with a comma between thousands (12345 -> "12,345").
inline std::string grouped(double v) {
  const std::int64_t n = detail::roundAway(v);
  std::string digits = fmt::format("{}", n < 0 ? -n : n);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
  return n < 0 ? "-" + digits : digits;
}

// "D2": an integer with at least two digits (5 -> "05", -5 -> "-05").
inline std::string d2(std::int64_t v) { return detail::padded(v, 2); }

}  // namespace qz::text
