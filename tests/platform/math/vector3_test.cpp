/*
 * Checks vector products, angles, projections, limits and motion towards a target. The plain
 * functions are compared with worked values, including zero vectors that have no direction. Damped
 * motion is tested through a fixture that simulates five seconds and keeps the worst overshoot and
 * speed, so a single bad frame is enough to fail a test.
 */
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

::testing::AssertionResult vecNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
  if (Vector3::approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(actual) << " != " << toString(expected);
}

TEST(Vector3Basics, CrossAndSignedAngleFollowLeftHandedAxes) {
  EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
  // A slope of 0.001 is 0.0572958 degrees. The cosine is about 1 - 5e-7, too close to 1 for a
  // float acos to meet this tolerance.
  EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 0.001f, 0}), 0.0572958f, 1e-5f);
  EXPECT_EQ(Vector3::angle(Vector3::zero(), Vector3::up()), 0.0f);
}

TEST(Vector3Basics, NormalizeProjectAndClampKeepTheirContracts) {
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  EXPECT_NEAR(Vector3(3, -4, 12).normalized().magnitude(), 1.0f, 1e-6f);
  // Short but not zero: the squared length of 1e-16 must not be taken for a zero vector.
  EXPECT_NEAR(Vector3(1e-8f, 0, 0).normalized().x, 1.0f, 1e-6f);

  const Vector3 v{3, 4, 5};
  // The axis has length 2, so the dot product 8 is divided by the squared length 4, and 2 * {0, 2,
  // 0} gives 4.
  EXPECT_TRUE(vecNear(Vector3::project(v, {0, 2, 0}), {0, 4, 0}));
  EXPECT_TRUE(vecNear(Vector3::projectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
  EXPECT_EQ(Vector3::project(v, Vector3::zero()), Vector3::zero());
  EXPECT_TRUE(vecNear(Vector3::clampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
  EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
  EXPECT_EQ(Vector3::lerp({0, 0, 0}, {10, 20, 30}, 1.5f), Vector3(10, 20, 30));
  EXPECT_EQ(Vector3::lerpUnclamped({0, 0, 0}, {10, 20, 30}, 1.5f), Vector3(15, 30, 45));

  Vector3 w{1, 2, 3};
  w[1] = 7;
  EXPECT_EQ(w[0] + w[1] + w[2], 11.0f);
  EXPECT_EQ(toString({1, -2.345f, 1000}), "(1.00, -2.35, 1000.00)");
}

TEST(Vector3MoveTowards, NeverOvershoots) {
  struct Case {
    Vector3 from, to;
    float maxDelta;
    Vector3 expected;
  };
  // The third case has no distance to cover and must not divide by it. In the last the distance is
  // 10, so a step of 5 stops halfway.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
      {{0, 0, 0}, {0, 3, 4}, 10, {0, 3, 4}},
      {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
      {{0, 0, 0}, {0, 6, 8}, 5, {0, 3, 4}},
  };
  for (const Case& c : cases) EXPECT_TRUE(vecNear(Vector3::moveTowards(c.from, c.to, c.maxDelta), c.expected));
}

// Runs a spring for a few seconds and records what a player would notice: overshoot and speed.
class Vector3SmoothDamp : public ::testing::Test {
 protected:
  // velocity is a copy that smoothDamp updates every step; its end value is kept in finalVelocity.
  void run(Vector3 from, Vector3 to, Vector3 velocity, float smoothTime, float maxSpeed, float dt) {
    Vector3 current = from;
    const Vector3 dir = (to - from).normalized();
    for (int i = 0; i < static_cast<int>(5.0f / dt); ++i) {
      const Vector3 next = Vector3::smoothDamp(current, to, velocity, smoothTime, maxSpeed, dt);
      peakSpeed = std::max(peakSpeed, Vector3::distance(next, current) / dt);
      // Measures how far next lies beyond the target along the line of travel. It is negative
      // before arrival, so the starting 0 stands unless the target is passed.
      overshoot = std::max(overshoot, Vector3::dot(next - to, dir));
      current = next;
    }
    final = current;
    finalVelocity = velocity;
  }
  // The two maxima carry over between runs within a test, so reset them before a second run.
  float peakSpeed = 0;
  float overshoot = 0;
  Vector3 final;
  Vector3 finalVelocity;
};

TEST_F(Vector3SmoothDamp, ConvergesWithoutOvershoot) {
  run({0, 0, 0}, {10, -5, 2}, Vector3::zero(), 0.3f, Mathf::Infinity, 1.0f / 60.0f);
  EXPECT_TRUE(vecNear(final, {10, -5, 2}, 1e-3f));
  EXPECT_LE(overshoot, 0.0f);
  EXPECT_NEAR(finalVelocity.magnitude(), 0.0f, 1e-2f);
}

TEST_F(Vector3SmoothDamp, StopsAtTargetEvenWhenRushingTowardsItOrWithLongFrames) {
  // At 50 units per second the first frame alone would cover over 1.6 units, beyond the target 1
  // unit away.
  run({0, 0, 0}, {1, 0, 0}, {50, 0, 0}, 0.5f, Mathf::Infinity, 1.0f / 30.0f);
  EXPECT_LE(overshoot, 0.0f);
  overshoot = 0;
  // Here a frame is ten times as long as the smoothing time, which would make a naive spring step
  // unstable.
  run({0, 0, 0}, {0, 0, 4}, Vector3::zero(), 0.05f, Mathf::Infinity, 0.5f);
  EXPECT_LE(overshoot, 0.0f);
  EXPECT_TRUE(vecNear(final, {0, 0, 4}, 1e-3f));
}

TEST_F(Vector3SmoothDamp, RespectsMaxSpeed) {
  // At 4 units per second five seconds cover at most about 20 of the 100 units, so the target
  // stays far off and the cap keeps acting.
  run({0, 0, 0}, {100, 0, 0}, Vector3::zero(), 0.5f, 4.0f, 1.0f / 60.0f);
  EXPECT_LE(peakSpeed, 4.0f * 1.01f);
  EXPECT_GT(peakSpeed, 3.8f);  // the cap, not the spring, is what limited it
}

}  // namespace
}  // namespace qz
