#include "platform/services/random.h"

#include <algorithm>
#include <random>

namespace qz {
namespace {

std::mt19937& engine() {
  static std::mt19937 e;
  return e;
}

}  // namespace

void Random::seed(uint32_t seed) { engine().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Draws past the last whole multiple of span are thrown away, so every value is equally likely.
  const uint64_t limit = (uint64_t(1) << 32) / span * span;
  uint64_t r = 0;
  do {
    r = engine()();
  } while (r >= limit);
  return int(int64_t(minInclusive) + int64_t(r % span));
}

float Random::value() {
  // 24 bits: every result is an exact float, and both 0 and 1 can come out.
  constexpr float kScale = 1.0f / float((1u << 24) - 1u);
  return float(engine()() >> 8) * kScale;
}

float Random::range(float minInclusive, float maxInclusive) {
  const float t = value();
  // This form gives the bounds exactly at t = 0 and t = 1; the clamp absorbs rounding between.
  const float v = minInclusive * (1.0f - t) + maxInclusive * t;
  return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

void Random::insideUnitCircle(float& x, float& y) {
  do {
    x = range(-1.0f, 1.0f);
    y = range(-1.0f, 1.0f);
  } while (x * x + y * y > 1.0f);
}

void Random::insideUnitSphere(float& x, float& y, float& z) {
  do {
    x = range(-1.0f, 1.0f);
    y = range(-1.0f, 1.0f);
    z = range(-1.0f, 1.0f);
  } while (x * x + y * y + z * z > 1.0f);
}

}  // namespace qz
