/*
 * Samples curves with known closed formulas and checks the JSON form of a curve. The first test
 * evaluates inside the key range and beyond both ends, where the end values hold. The second reads
 * a curve from JSON, writes it back, then feeds the reader malformed input, which must fail and
 * leave the target curve alone.
 */
#include "platform/math/animation_curve.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  // The fourth number of a key is the slope leaving it: 3 is the derivative of the formula at t =
  // 0. At t = 0.25 the value is 1 - 0.421875 = 0.578125.
  const AnimationCurve easeOut({{0.f, 0.f, 0.f, 3.f}, {1.f, 1.f, 0.f, 0.f}});  // 1 - (1 - t)^3
  const AnimationCurve smooth = AnimationCurve::easeInOut(0.f, 0.f, 1.f, 1.f);  // 3t^2 - 2t^3
  const AnimationCurve line = AnimationCurve::linear(2.f, 10.f, 4.f, 20.f);
  const AnimationCurve bump({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}});
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  };
  const Case cases[] = {
      {&easeOut, 0.f, 0.f},   {&easeOut, 0.5f, 0.875f}, {&easeOut, 0.25f, 0.578125f}, {&easeOut, 1.f, 1.f},
      {&smooth, 0.25f, 0.15625f}, {&smooth, 0.5f, 0.5f}, {&line, 3.f, 15.f},          {&line, 2.5f, 12.5f},
      {&line, 1.f, 10.f},     {&line, 9.f, 20.f},       {&bump, 0.5f, 1.f},            {&bump, 0.75f, 0.5f},
      {&easeOut, -1.f, 0.f},  {&easeOut, 2.f, 1.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
  EXPECT_EQ(AnimationCurve().evaluate(0.5f), 0.f);
}

TEST(AnimationCurve, SceneFormReadsBackAndRefusesBadKeys) {
  const nlohmann::json good = nlohmann::json::parse("[[0, 0, 0, 3], [1, 1]]");
  FieldReader r("scenes/T.json");
  AnimationCurve c;
  ASSERT_TRUE(FieldCodec<AnimationCurve>::read(c, good, r)) << r.error();
  EXPECT_NEAR(c.evaluate(0.5f), 0.875f, 1e-5f);
  nlohmann::json back;
  FieldWriter w;
  FieldCodec<AnimationCurve>::write(c, back, w);
  // The short key [1, 1] has to come back short, not padded with zero slopes.
  EXPECT_EQ(back, good);

  for (const char* bad : {"{}", "[[0]]", "[[0, 1, 2]]", "[[0, \"a\"]]", "[[1, 0], [0, 1]]", "[[0, 0], [0, 1]]", "[3]"}) {
    FieldReader rr("scenes/T.json");
    // Starts as a line rather than an empty curve, so a failed read that cleared it would give 0
    // below instead of 0.5.
    AnimationCurve out = AnimationCurve::linear(0, 0, 1, 1);
    EXPECT_FALSE(FieldCodec<AnimationCurve>::read(out, nlohmann::json::parse(bad), rr)) << bad;
    EXPECT_TRUE(rr.failed()) << bad;
    EXPECT_NEAR(out.evaluate(0.5f), 0.5f, 1e-6f) << "left as it was: " << bad;
  }
}

}  // namespace
}  // namespace qz
