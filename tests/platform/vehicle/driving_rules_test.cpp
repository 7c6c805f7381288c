/*
 * Checks the arithmetic behind the car's handling as plain functions: numbers go in, a number or a
 * small correction comes out, and no world or car is needed. The calls share no state, so their
 * order does not matter. Where a rule has a physical meaning, the result is put back into that
 * relation, such as the cornering force at a given lock or the centre both front wheels roll
 * round, rather than compared with a stored figure.
 */
#include "platform/vehicle/driving_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qz::driving {
namespace {

TEST(DrivingRules, ControlsRampInSlowlyAndOutQuickly) {
  struct Case {
    const char* name;
    float current, target, expected;
  } cases[] = {
      // rise 2/s, fall 5/s, one step of 0.1 s
      {"a key pressed starts from rest", 0.f, 1.f, 0.2f},
      {"held, it keeps turning in", 0.6f, 1.f, 0.8f},
      {"it stops at what is asked", 0.9f, 1.f, 1.f},
      {"let go, it comes back faster", 1.f, 0.f, 0.5f},
      {"a smaller ask is a fall", 1.f, 0.4f, 0.5f},
      {"reversing goes back through rest first", 0.3f, -1.f, 0.f},
      {"and from rest the other way at the rise rate", 0.f, -1.f, -0.2f},
      {"the other side the same", -0.8f, 0.f, -0.3f},
  };
  // One step moves the value by at most 2 x 0.1 = 0.2 away from rest or 5 x 0.1 = 0.5 back towards
  // it, and stops at the target. A change of side also stops at rest: from 0.3 towards -1 the fall
  // of 0.5 would reach -0.2, but the step ends at 0.
  for (const Case& c : cases) EXPECT_NEAR(ramp(c.current, c.target, 2.f, 5.f, 0.1f), c.expected, 1e-5f) << c.name;
}

TEST(DrivingRules, FullLockFallsWithSpeedToWhatTheTyresHold) {
  const float wheelbase = 2.65f, grip = 1.f;
  EXPECT_FLOAT_EQ(steerLock(0.f, 35.f, 2.5f, grip, wheelbase), 35.f);
  // At 2 m/s grip would allow an angle of about 81 degrees, so the 35 degree lock is what limits.
  EXPECT_FLOAT_EQ(steerLock(2.f, 35.f, 2.5f, grip, wheelbase), 35.f) << "slow: the whole lock";
  float previous = 35.f;
  for (float kmh : {30.f, 50.f, 80.f, 100.f, 150.f}) {
    const float v = kmh / 3.6f;
    // The least lock is 0 here so that grip alone sets the angle. At 30 km/h, or 8.33 m/s, that is
    // atan(2.65 x 9.81 / 69.4), about 20.5 degrees.
    const float lock = steerLock(v, 35.f, 0.f, grip, wheelbase);
    EXPECT_LT(lock, previous) << kmh;
    previous = lock;
    // Rolling without slip at this lock, the car turns on a radius that asks for `grip` g.
    const float radius = wheelbase / std::tan(lock * 3.14159265f / 180.f);
    EXPECT_NEAR(v * v / radius / kGravity, grip, 1e-3f) << kmh;
  }
  // At 60 m/s grip alone would leave about 0.4 degrees, so the least lock of 2.5 takes over.
  EXPECT_FLOAT_EQ(steerLock(60.f, 35.f, 2.5f, grip, wheelbase), 2.5f) << "never below the least lock";
}

TEST(DrivingRules, InnerFrontWheelTurnsMoreSoBothRollRoundOneCentre) {
  const float reach = 2.65f, x = 0.8f;
  for (float angle : {5.f, 20.f, -12.f}) {
    // The second argument is the wheel's sideways place, positive to the right. A positive angle
    // steers right, which makes the right wheel the inner one; at -12 the roles swap.
    const float right = ackermannAngle(angle, x, reach, 1.f);
    const float left = ackermannAngle(angle, -x, reach, 1.f);
    EXPECT_GT(std::fabs(angle > 0.f ? right : left), std::fabs(angle > 0.f ? left : right)) << angle;
    EXPECT_EQ(right > 0.f, angle > 0.f);
    EXPECT_EQ(left > 0.f, angle > 0.f);
    // Both wheels' axles point at the same spot on the rear axle's line.
    const float toRad = 3.14159265f / 180.f;
    // A wheel's axle meets the rear axle's line at its own x plus reach / tan(angle). A wheel at
    // 0.8 m turned 20 degrees gives 0.8 + 2.65 / 0.364, about 8.08 m.
    const float centreRight = x + reach / std::tan(right * toRad);
    const float centreLeft = -x + reach / std::tan(left * toRad);
    EXPECT_NEAR(centreRight, centreLeft, 1e-3f) << angle;
  }
  EXPECT_FLOAT_EQ(ackermannAngle(10.f, x, reach, 0.f), 10.f) << "share 0 steers both alike";
  EXPECT_FLOAT_EQ(ackermannAngle(0.f, x, reach, 1.f), 0.f);
}

TEST(DrivingRules, DriveGetsWhatCorneringLeaves) {
  EXPECT_FLOAT_EQ(tractionForceLimit(4000.f, 0.f, 0.95f, 0.25f), 3800.f) << "straight on: nearly all the grip";
  // With 0.6 of the grip spent on cornering, sqrt(1 - 0.36) = 0.8 of the 4000 is left for driving.
  EXPECT_NEAR(tractionForceLimit(4000.f, 0.6f, 1.f, 0.f), 3200.f, 0.5f) << "the friction ellipse";
  // The ellipse leaves nothing at the limit, so the floor share applies: 0.25 x 4000 = 1000.
  EXPECT_FLOAT_EQ(tractionForceLimit(4000.f, 1.f, 0.95f, 0.25f), 1000.f) << "at the cornering limit, the floor";
  EXPECT_FLOAT_EQ(tractionForceLimit(4000.f, 3.f, 0.95f, 0.25f), 1000.f) << "sliding counts as the limit";
  // A negative grip force gives no drive at all, not a negative limit.
  EXPECT_FLOAT_EQ(tractionForceLimit(-5.f, 0.f, 0.95f, 0.25f), 0.f);
}

TEST(DrivingRules, IntendedYawRateIsTheSteeringsButNoMoreThanGripHolds) {
  // 10 m/s with 5° on a 2.5 m wheelbase: 0.35 rad/s, well within 1 g (0.98 rad/s).
  EXPECT_NEAR(intendedYawRate(10.f, 5.f, 2.5f, 1.f), 10.f * std::tan(5.f * 3.14159265f / 180.f) / 2.5f, 1e-5f);
  // The steering asks for 30 x tan(20°) / 2.5, about 4.4 rad/s, but 1 g at 30 m/s holds only about
  // 0.33.
  EXPECT_NEAR(intendedYawRate(30.f, 20.f, 2.5f, 1.f), kGravity / 30.f, 1e-5f);
  EXPECT_LT(intendedYawRate(-10.f, 5.f, 2.5f, 1.f), 0.f) << "reversing turns the other way";
}

TEST(DrivingRules, StabilityAssistBrakesTheWheelThatStraightensTheCar) {
  struct Case {
    const char* name;
    float yawRate, intended;
    bool frontSliding;
    // front and right name the wheel to brake and are compared only when acts is true.
    bool acts, front, right;
  } cases[] = {
      {"turning as asked", 0.5f, 0.5f, false, false, false, false},
      {"a little more than asked", 0.54f, 0.5f, false, false, false, false},
      {"spinning right: outer front is the left", 1.2f, 0.5f, false, true, true, false},
      {"spinning left: outer front is the right", -1.2f, -0.5f, false, true, true, true},
      {"spinning against the steering", -0.8f, 0.2f, false, true, true, true},
      {"sliding wide in a right turn: inner rear is the right", 0.2f, 0.6f, true, true, false, true},
      {"turning less but the front grips: left alone", 0.2f, 0.6f, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Positive yaw rates turn right. An excess of 0.04 rad/s is within tolerance and left alone,
    // while 1.2 against 0.5 brakes the left front wheel. The last two cases have the same rates,
    // and only the front sliding makes the assist act.
    const StabilityCorrection s = stabilityCorrection(c.yawRate, c.intended, c.frontSliding, 1000.f);
    EXPECT_EQ(s.active(), c.acts);
    if (!c.acts) continue;
    EXPECT_GT(s.brake, 0.f);
    EXPECT_LE(s.brake, 1000.f);
    // Braking one wheel comes with less drive, so the engine does not push against the correction.
    EXPECT_LT(s.driveScale, 1.f);
    EXPECT_EQ(s.front, c.front);
    EXPECT_EQ(s.right, c.right);
  }
  // The further off, the harder it acts.
  EXPECT_GT(stabilityCorrection(1.5f, 0.5f, false, 1000.f).brake, stabilityCorrection(0.9f, 0.5f, false, 1000.f).brake);
}

}  // namespace
}  // namespace qz::driving
