/*
 * Checks scalar helpers for rounding, clamping, angles, wrapping, easing and damped motion. Most
 * checks compare single calls with worked values, with emphasis on NaN, infinity, ties and the 360
 * degree wrap. The damping test instead runs hundreds of frames, because its result depends on a
 * velocity that is fed back from one call to the next.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace qz {
namespace {

TEST(Mathf, RoundToIntRoundsHalvesToEven) {
  // Exact ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The values just beside 2.5
  // show that near ties round the usual way.
  const std::pair<float, int> cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},
                                         {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2},
                                         {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7}};
  for (auto [in, out] : cases) EXPECT_EQ(Mathf::roundToInt(in), out) << in;
  EXPECT_EQ(Mathf::floorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::ceilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::roundToInt(std::nanf("")), 0);
  // An int cannot hold 1e20 and a plain cast would be undefined behaviour, so the result
  // saturates.
  EXPECT_EQ(Mathf::roundToInt(1e20f), INT_MAX);
}

TEST(Mathf, ClampGivesTheLowEndForNaN) {
  // A NaN volume or speed must not pass a clamp as if it were in range.
  EXPECT_EQ(Mathf::clamp(std::nanf(""), 2.f, 5.f), 2.f);
  EXPECT_EQ(Mathf::clamp01(std::nanf("")), 0.f);
  EXPECT_EQ(Mathf::clamp01(std::numeric_limits<float>::infinity()), 1.f);
  EXPECT_EQ(Mathf::clamp(-std::numeric_limits<float>::infinity(), 2.f, 5.f), 2.f);
  EXPECT_EQ(Mathf::clamp(3.f, 2.f, 5.f), 3.f);
}

TEST(Mathf, DeltaAngleTakesTheShortWayAcrossTheWrap) {
  struct Case {
    float from, to, delta;
  };
  // A half turn comes out as +180 in both directions: for 90 to -90 plain subtraction gives -180,
  // which is turned into 180.
  const Case cases[] = {{350, 10, 20},    {10, 350, -20}, {0, 180, 180},   {0, 540, 180},
                        {-720, 30, 30},   {90, -90, 180}, {1080, 1090, 10}, {45, 45, 0}};
  for (const Case& c : cases) EXPECT_NEAR(Mathf::deltaAngle(c.from, c.to), c.delta, 1e-3f) << c.from << "->" << c.to;

  // The short way from 350 to 10 is +20, so halfway is 360; the result is not wrapped back to 0.
  EXPECT_NEAR(Mathf::lerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
  EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 5), 355.0f, 1e-3f);
  // A step longer than the 20 degrees left gives the target as passed in, 10 and not 370.
  EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 50), 10.0f, 1e-3f);
}

TEST(Mathf, WrapAndEaseHelpers) {
  EXPECT_NEAR(Mathf::repeat(7.5f, 3), 1.5f, 1e-5f);
  EXPECT_NEAR(Mathf::repeat(-0.5f, 3), 2.5f, 1e-5f);
  // In float, 360 - 1e-9 rounds to 360 itself, which is outside the half-open range and needs its
  // own handling.
  EXPECT_LT(Mathf::repeat(-1e-9f, 360), 360.0f);
  // With length 3 a round trip takes 6, so 4 is on the way back at 6 - 4 = 2, and 7 is 1 into the
  // next trip.
  EXPECT_NEAR(Mathf::pingPong(4.0f, 3), 2.0f, 1e-5f);
  EXPECT_NEAR(Mathf::pingPong(7.0f, 3), 1.0f, 1e-5f);
  EXPECT_EQ(Mathf::smoothStep(2, 4, 0.5f), 3.0f);
  EXPECT_NEAR(Mathf::smoothStep(0, 1, 0.25f), 0.15625f, 1e-6f);
  EXPECT_EQ(Mathf::smoothStep(0, 1, 2.0f), 1.0f);
  EXPECT_EQ(Mathf::inverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(Mathf::inverseLerp(10, 20, 30), 1.0f);
  // Equal ends would divide by zero, so this case has a fixed answer of 0.
  EXPECT_EQ(Mathf::inverseLerp(5, 5, 5), 0.0f);
  EXPECT_EQ(Mathf::lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::lerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(Mathf::sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::sign(-0.1f), -1.0f);
  EXPECT_EQ(Mathf::clamp(12, 0, 10), 10);
  EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::approximately(0.0f, 1e-40f));
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  EXPECT_EQ(Mathf::moveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::moveTowards(0, 2, 3), 2.0f);
  EXPECT_EQ(Mathf::moveTowards(5, -5, 4), 1.0f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootAndHonoursMaxSpeed) {
  const float dt = 1.0f / 60.0f;
  // smoothDamp updates v in place; it must live outside the loop, or every frame would start from
  // rest.
  float v = 0, x = 0, peak = 0, highest = 0;
  for (int i = 0; i < 300; ++i) {
    const float next = Mathf::smoothDamp(x, 100, v, 1.0f, 20.0f, dt);
    peak = std::max(peak, (next - x) / dt);
    highest = std::max(highest, next);
    x = next;
  }
  EXPECT_LE(peak, 20.0f * 1.01f);
  // The lower bound proves the cap was really reached; without it a spring that crawls would pass
  // too.
  EXPECT_GT(peak, 19.0f);
  EXPECT_LE(highest, 100.0f);

  v = -30;  // already rushing at the target from above
  x = 1;
  for (int i = 0; i < 600; ++i) {
    x = Mathf::smoothDamp(x, 0, v, 0.3f, Mathf::Infinity, dt);
    EXPECT_GE(x, 0.0f);
  }
  EXPECT_NEAR(x, 0.0f, 1e-4f);

  // Across the wrap the angle version goes the short way, from 350 up to 370 (= 10).
  float av = 0, a = 350;
  for (int i = 0; i < 600; ++i) a = Mathf::smoothDampAngle(a, 10, av, 0.2f, Mathf::Infinity, dt);
  EXPECT_NEAR(Mathf::deltaAngle(a, 10), 0.0f, 1e-2f);
  // Going the long way would have brought a down from 350 to 10.
  EXPECT_GT(a, 350.0f);
}

}  // namespace
}  // namespace qz
