#pragma once
// Every change of a coin, gem or other balance the game keeps goes through here. A sum or a
// product past the int range holds at the limit instead of wrapping (a full purse stays full and
// never turns negative), and a spend the balance cannot cover is refused.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace qz::currency {

inline constexpr std::int64_t kMost = std::numeric_limits<int>::max();
inline constexpr std::int64_t kLeast = std::numeric_limits<int>::min();

constexpr int held(std::int64_t v) { return int(v > kMost ? kMost : v < kLeast ? kLeast : v); }

// balance + change. The change is held first so the sum itself cannot overflow.
constexpr int add(int balance, std::int64_t change) {
  const std::int64_t span = kMost - kLeast;
  const std::int64_t c = change > span ? span : change < -span ? -span : change;
  return held(std::int64_t(balance) + c);
}

// value * factor (a doubled reward).
constexpr int times(int value, int factor) { return held(std::int64_t(value) * factor); }

// A reward counted in a float (drift points): NaN pays nothing, the rest is cut toward zero and
// held, since converting an out-of-range float to int is undefined.
inline int fromReal(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(kMost)) return int(kMost);
  if (v <= double(kLeast)) return int(kLeast);
  return int(v);
}

// The balance after paying `price`, or nothing when the price is negative (a spend must not pay
// out) or more than the balance holds.
constexpr std::optional<int> afterSpend(int balance, int price) {
  if (price < 0 || balance < price) return std::nullopt;
  return balance - price;
}

}  // namespace qz::currency
