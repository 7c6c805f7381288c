/*
 * Pins down what callers may rely on from Random: a seed fixes the sequence, integer ranges leave
 * out their upper bound, float ranges can reach both ends, and points in the unit shapes stay
 * within radius 1. Seeding sets state that later draws share, so each test seeds before it draws.
 */
#include "platform/services/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace qz {

namespace {
// Interleaves the kinds of draw, so a kind that took its numbers from somewhere the seed does not
// govern would break the comparison.
std::vector<float> mixedDraws(uint32_t seed) {
  Random::seed(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(float(Random::range(0, 1000)));
    out.push_back(Random::range(-3.0f, 7.0f));
    out.push_back(Random::value());
    float x = 0, y = 0, z = 0;
    Random::insideUnitSphere(x, y, z);
    out.push_back(x + y + z);
  }
  return out;
}
}  // namespace

TEST(Random, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(mixedDraws(1234), mixedDraws(1234));
  EXPECT_NE(mixedDraws(1234), mixedDraws(1235));
}

TEST(Random, IntRangeExcludesItsUpperBound) {
  Random::seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::range(-1, 3));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));

  // An empty or reversed integer range returns its first argument, and 9 to 10 leaves only 9.
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(5, 2), 5);
  EXPECT_EQ(Random::range(9, 10), 9);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so computing it as a signed difference would
    // overflow.
    const int wide = Random::range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST(Random, FloatRangeStaysInsideAndReachesBothBounds) {
  Random::seed(99);
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::range(1.1f, 3.3f);
    ASSERT_GE(v, 1.1f);
    ASSERT_LE(v, 3.3f);
    // Reversed float bounds span the same interval, unlike the integer form above.
    const float swapped = Random::range(2.0f, -2.0f);
    ASSERT_GE(swapped, -2.0f);
    ASSERT_LE(swapped, 2.0f);
    const float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // Seeds whose first engine output has its top 24 bits all set / all clear.
  Random::seed(14784396);
  // Exact equality is meant: the ends must be reached without rounding past them.
  EXPECT_EQ(Random::range(1.1f, 3.3f), 3.3f);
  Random::seed(68341133);
  EXPECT_EQ(Random::range(1.1f, 3.3f), 1.1f);
  Random::seed(14784396);
  EXPECT_EQ(Random::value(), 1.0f);
}

TEST(Random, PointsInsideUnitShapesCoverEveryQuadrant) {
  Random::seed(3);
  std::set<int> circleQuadrants, sphereOctants;
  for (int i = 0; i < 500; ++i) {
    float x = 0, y = 0, z = 0;
    Random::insideUnitCircle(x, y);
    ASSERT_LE(x * x + y * y, 1.0f);
    // Packs the signs into an index: x = -0.3, y = 0.5 gives 1, and both negative gives 3. The
    // sphere adds 4 for a negative z, giving 0 to 7.
    circleQuadrants.insert((x < 0) + 2 * (y < 0));
    Random::insideUnitSphere(x, y, z);
    ASSERT_LE(x * x + y * y + z * z, 1.0f);
    sphereOctants.insert((x < 0) + 2 * (y < 0) + 4 * (z < 0));
  }
  EXPECT_EQ(circleQuadrants.size(), 4u);
  EXPECT_EQ(sphereOctants.size(), 8u);
}

}  // namespace qz
