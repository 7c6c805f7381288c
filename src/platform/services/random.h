#pragma once
// The game's one seedable random source. The engine is std::mt19937, whose output the standard
// fixes; the distributions are our own so a seed gives the same run with any standard library.
#include <cstdint>

namespace qz {

class Random {
 public:
  static void seed(uint32_t seed);

  // [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive]; the bounds may come in either order.
  static float range(float minInclusive, float maxInclusive);
  // [0, 1], both ends reachable.
  static float value();

  // Uniform over the unit disc / ball (boundary included).
  static void insideUnitCircle(float& x, float& y);
  static void insideUnitSphere(float& x, float& y, float& z);
};

}  // namespace qz
