/*
 * Fixes the rotation conventions and numerical behaviour of quaternions in a left-handed space
 * with x right, y up and z forward. The first tests settle the turning direction and the order of
 * Euler angles and products; later ones use those operations to build expected values. The rest
 * cover reading angles back, look rotations, interpolation, stepping, and angles between
 * rotations. Comparisons of rotations mostly go through a helper that accepts q and -q as equal,
 * while a few checks demand exact equality.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include "platform/math/mathf.h"

namespace qz {
namespace {

::testing::AssertionResult vecNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
  if (Vector3::approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(actual) << " != " << toString(expected);
}

::testing::AssertionResult quatNear(const Quaternion& a, const Quaternion& b, float eps = 1e-5f) {
  // approxEqual takes q and -q as equal, so this compares rotations and not the four raw
  // components.
  if (Quaternion::approxEqual(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(a) << " != " << toString(b);
}

TEST(QuaternionHandedness, PositiveRotationsTurnBasisVectorsAsDocumented) {
  struct Case {
    Vector3 axis;
    Vector3 input;
    Vector3 expected;
  };
  // Two inputs per axis pin down the turning direction; a flipped sign would send the result to
  // the opposite basis vector.
  const Case cases[] = {
      {Vector3::up(), Vector3::forward(), Vector3::right()},     // clockwise seen from above
      {Vector3::up(), Vector3::right(), Vector3::back()},
      {Vector3::right(), Vector3::forward(), Vector3::down()},   // nose down
      {Vector3::right(), Vector3::up(), Vector3::forward()},
      {Vector3::forward(), Vector3::right(), Vector3::up()},
      {Vector3::forward(), Vector3::up(), Vector3::left()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(vecNear(Quaternion::angleAxis(90, c.axis) * c.input, c.expected))
        << "axis " << toString(c.axis) << " input " << toString(c.input);
    // Euler angles about a single axis must agree with angleAxis.
    EXPECT_TRUE(quatNear(Quaternion::euler(c.axis * 90.0f), Quaternion::angleAxis(90, c.axis)));
  }
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
  // Each case gives a different answer if any two rotations are applied in another order.
  EXPECT_TRUE(vecNear(Quaternion::euler(90, 90, 0) * Vector3::forward(), Vector3::down()));
  // Z turns right into up, then X turns up into forward. With X first, right would stay put and Z
  // would end it at up.
  EXPECT_TRUE(vecNear(Quaternion::euler(90, 0, 90) * Vector3::right(), Vector3::forward()));
  EXPECT_TRUE(vecNear(Quaternion::euler(0, 90, 90) * Vector3::up(), Vector3::forward()));

  // The rightmost factor acts first, so this reads as Z by 140, X by 25, then Y by -70, although
  // euler takes its arguments as x, y, z.
  const Quaternion composed = Quaternion::angleAxis(-70, Vector3::up()) *
                              Quaternion::angleAxis(25, Vector3::right()) *
                              Quaternion::angleAxis(140, Vector3::forward());
  EXPECT_TRUE(quatNear(Quaternion::euler(25, -70, 140), composed));
}

TEST(QuaternionProduct, AppliesRightOperandFirst) {
  const Quaternion yaw = Quaternion::angleAxis(90, Vector3::up());
  const Quaternion pitch = Quaternion::angleAxis(90, Vector3::right());
  // Pitch acts first and turns forward down, and yaw about the vertical leaves that alone. In the
  // next line yaw gives right, which is the pitch axis and so stays as it is.
  EXPECT_TRUE(vecNear((yaw * pitch) * Vector3::forward(), Vector3::down()));
  EXPECT_TRUE(vecNear((pitch * yaw) * Vector3::forward(), Vector3::right()));

  const Quaternion a = Quaternion::euler(10, 20, 30);
  const Quaternion b = Quaternion::euler(-40, 75, 5);
  const Vector3 v{0.3f, -1.2f, 2.5f};
  EXPECT_TRUE(vecNear((a * b) * v, a * (b * v)));
}

TEST(QuaternionEuler, ReadsBackInRangeAndRebuildsSameRotation) {
  struct Case {
    Vector3 in;
    Vector3 readBack;
  };
  // Angles read back from 0 up to but not including 360, so -30 becomes 330. A pitch of 120 reads
  // as 180 - 120 = 60 with yaw and roll each turned by 180. Straight down, yaw and roll share one
  // axis and just their difference counts, 30 - 20 = 10; straight up it is their sum, 30 + 20 =
  // 50.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{45, 180, 270}, {45, 180, 270}},
      {{370, 725, -370}, {10, 5, 350}},
      {{0, 0, 360}, {0, 0, 0}},             // reads back a hair below 0, must not show 360
      {{360, -360, 720}, {0, 0, 0}},
      {{120, 0, 0}, {60, 180, 180}},        // pitch past vertical flips yaw and roll
      {{89.5f, 30, 20}, {89.5f, 30, 20}},   // next to the pole, still separable
      {{-89.5f, 200, 100}, {270.5f, 200, 100}},
      {{90, 30, 20}, {90, 10, 0}},          // on the pole: yaw and roll merge into yaw
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::euler(c.in);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f) << toString(c.in);
      EXPECT_LT(e[i], 360.0f) << toString(c.in);
      // Compares across the wrap, so 359.999 counts as close to 0; the two range checks above
      // still refuse 360 itself.
      EXPECT_NEAR(Mathf::deltaAngle(e[i], c.readBack[i]), 0.0f, 0.01f)
          << "in " << toString(c.in) << " read " << toString(e);
    }
    // The angles may differ from the input, but they must describe the same rotation.
    EXPECT_TRUE(quatNear(Quaternion::euler(e), q, 1e-4f)) << toString(c.in);
  }
}

TEST(QuaternionLookRotation, PointsForwardWithUpAsCloseAsPossible) {
  struct Case {
    Vector3 forward;
    Vector3 up;
  };
  // Besides plain directions, the table has a forward that is almost opposite to up, an up that is
  // tilted, and an up that leans mostly backwards, so forward must win and up must be adjusted.
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},  {{1, 2, 3}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}},
      {{0, -1, 0.01f}, {0, 1, 0}}, {{0.5f, 0.2f, -2}, {1, 1, 0}}, {{0, 0, -1}, {0, 0.2f, 1}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    const Vector3 f = c.forward.normalized();
    const Vector3 up = q * Vector3::up();
    EXPECT_TRUE(vecNear(q * Vector3::forward(), f, 1e-4f)) << toString(c.forward);
    EXPECT_NEAR(Vector3::dot(up, f), 0.0f, 1e-4f);
    // The new up lies in the plane of forward and the wanted up, on the wanted side.
    EXPECT_NEAR(Vector3::dot(up, Vector3::cross(f, c.up).normalized()), 0.0f, 1e-4f);
    // The plane check above also holds for an upside-down result; the sign of this dot product
    // rules that out.
    EXPECT_GT(Vector3::dot(up, c.up), 0.0f);
  }
  EXPECT_TRUE(quatNear(Quaternion::lookRotation(Vector3::right()), Quaternion::angleAxis(90, Vector3::up())));
  // A zero forward has no direction to look in, so the result falls back to the identity.
  EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
  // Up parallel to forward still points forward where asked.
  EXPECT_TRUE(vecNear(Quaternion::lookRotation(Vector3::up()) * Vector3::forward(), Vector3::up()));
}

TEST(QuaternionInterpolation, HalfwayIsUnitAndOnTheShortArc) {
  const Quaternion a = Quaternion::angleAxis(20, Vector3::up());
  const Quaternion b = Quaternion::angleAxis(140, Vector3::up());
  const Quaternion mid = Quaternion::angleAxis(80, Vector3::up());
  // The same rotation as b with its sign flipped. Its dot product with a is -0.5, so blending it
  // as it stands would go the long way of 240 degrees instead of 120.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};

  for (const Quaternion& target : {b, negB}) {
    const Quaternion s = Quaternion::slerp(a, target, 0.5f);
    const Quaternion l = Quaternion::lerp(a, target, 0.5f);
    EXPECT_NEAR(Quaternion::dot(s, s), 1.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::dot(l, l), 1.0f, 1e-6f);
    // Halfway between 20 and 140 is 80. By symmetry both methods agree here, so the midpoint alone
    // cannot tell slerp from lerp.
    EXPECT_TRUE(quatNear(s, mid));
    EXPECT_TRUE(quatNear(l, mid));
  }
  // Slerp moves at constant angular speed; a plain normalised lerp would not land on 50.
  EXPECT_NEAR(Quaternion::angle(a, Quaternion::slerp(a, b, 0.25f)), 30.0f, 1e-3f);
  // The blend factor is clamped: 3 acts as 1 and -1 acts as 0.
  EXPECT_TRUE(quatNear(Quaternion::slerp(a, b, 3.0f), b));
  EXPECT_TRUE(quatNear(Quaternion::lerp(a, b, -1.0f), a));
}

TEST(QuaternionRotateTowards, StepsByAtMostMaxDegreesAndLandsExactly) {
  const Quaternion from = Quaternion::euler(0, 10, 0);
  const Quaternion to = Quaternion::euler(30, 80, -20);
  const float total = Quaternion::angle(from, to);
  Quaternion q = from;
  int steps = 0;
  // The loop ends on exact equality, so rotateTowards has to give the target itself once it is
  // within one step. The count of 100 stops the loop if that fails.
  while (q != to && steps < 100) {
    const Quaternion next = Quaternion::rotateTowards(q, to, 10.0f);
    EXPECT_LE(Quaternion::angle(q, next), 10.0f + 1e-3f);
    EXPECT_LE(Quaternion::angle(next, to), Quaternion::angle(q, to));
    q = next;
    ++steps;
  }
  EXPECT_EQ(q, to);
  // Full 10 degree steps plus a shorter last one; rounding drift that cost an additional step
  // would show up here.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 10.0f)));
  // A negative step turns away, but stops at the opposite orientation.
  EXPECT_NEAR(Quaternion::angle(Quaternion::rotateTowards(from, to, -1000.0f), to), 180.0f, 1e-2f);
}

TEST(QuaternionFromTo, TurnsFromOntoTo) {
  // The first vectors of length 2 and 5 show that length does not matter. The opposite pairs have
  // a zero cross product and so no natural axis; any perpendicular axis must then serve for the
  // half turn.
  const Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, 5}}, {{1, 2, 3}, {-3, 0.5f, 1}},
      {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}}, {{0.3f, -1, 0.2f}, {-0.3f, 1, -0.2f}},
  };
  for (const auto& p : pairs) {
    const Quaternion q = Quaternion::fromToRotation(p[0], p[1]);
    EXPECT_TRUE(vecNear(q * p[0].normalized(), p[1].normalized(), 1e-4f))
        << toString(p[0]) << " -> " << toString(p[1]);
    // Mapping one direction onto another leaves a free twist about the target. Equal angles show
    // that the shortest rotation was chosen, with no twist added.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(p[0], p[1]), 1e-2f);
  }
  EXPECT_TRUE(quatNear(Quaternion::fromToRotation(Vector3::forward(), Vector3::right()),
                       Quaternion::angleAxis(90, Vector3::up())));
}

TEST(QuaternionAngle, MeasuresRelativeRotationPreciselyAndIgnoresSign) {
  const Quaternion q = Quaternion::euler(12, 34, 56);
  // Multiplying on the right makes the relative rotation exactly the added 30 degrees, whatever q
  // is. The axis is not of unit length, so its length must not affect the angle.
  EXPECT_NEAR(Quaternion::angle(q, q * Quaternion::angleAxis(30, Vector3{1, 1, 0})), 30.0f, 1e-3f);
  // Tiny angles matter for rotateTowards; acos(dot) would be off by a large fraction here.
  EXPECT_NEAR(Quaternion::angle(q, q * Quaternion::angleAxis(0.01f, Vector3::up())), 0.01f, 1e-3f);
  const Quaternion negQ{-q.x, -q.y, -q.z, -q.w};
  EXPECT_NEAR(Quaternion::angle(q, negQ), 0.0f, 1e-3f);
  EXPECT_TRUE(Quaternion::approxEqual(q, negQ));
  EXPECT_FALSE(Quaternion::approxEqual(q, Quaternion::identity()));
}

TEST(QuaternionInverse, UndoesRotation) {
  const Quaternion q = Quaternion::euler(-33, 150, 71);
  const Vector3 v{4, -2, 7};
  EXPECT_TRUE(quatNear(q * Quaternion::inverse(q), Quaternion::identity()));
  EXPECT_TRUE(vecNear(Quaternion::inverse(q) * (q * v), v, 1e-4f));
  // A zero quaternion cannot be scaled to unit length, so normalising it gives the identity
  // instead of dividing by zero.
  EXPECT_EQ((Quaternion{0, 0, 0, 0}.normalized()), Quaternion::identity());
}

}  // namespace
}  // namespace qz
