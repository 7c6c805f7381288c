/*
 * Checks building, applying and inverting 4x4 transforms, with quaternions and vectors as the
 * independent reference. A shared table of position, rotation and scale feeds both the inverse
 * test and the test of the order in which the parts apply. The remaining tests fix the
 * projection's clip range and the outcome for a matrix that cannot be inverted.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

::testing::AssertionResult vecNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
  // Returning an AssertionResult lets a failed EXPECT_TRUE print both vectors instead of just
  // "false".
  if (Vector3::approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(actual) << " != " << toString(expected);
}

struct TrsCase {
  Vector3 pos;
  Vector3 euler;
  Vector3 scale;
};

// The scales cover identity, uneven and negative values, since an inverse that merely transposed
// the rotation part would pass with scale 1 alone.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{5, -3, 12}, {30, 45, 60}, {1, 1, 1}},
    {{-100, 2, 0.5f}, {-80, 190, 10}, {2, 0.5f, 3}},
    {{1, 2, 3}, {0, 90, 0}, {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
  for (const TrsCase& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::trs(c.pos, Quaternion::euler(c.euler), c.scale);
    EXPECT_TRUE(Matrix4x4::approxEqual(m * m.inverse(), Matrix4x4::identity(), 1e-4f)) << toString(c.pos);
    EXPECT_TRUE(Matrix4x4::approxEqual(m.inverse() * m, Matrix4x4::identity(), 1e-4f)) << toString(c.pos);
  }
  const Matrix4x4 p = Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  EXPECT_TRUE(Matrix4x4::approxEqual(p * p.inverse(), Matrix4x4::identity(), 1e-4f));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
  for (const TrsCase& c : kTrsCases) {
    const Quaternion q = Quaternion::euler(c.euler);
    const Matrix4x4 m = Matrix4x4::trs(c.pos, q, c.scale);
    const Vector3 p{0.5f, -2, 3};
    EXPECT_TRUE(vecNear(m.multiplyPoint(p), c.pos + q * Vector3::scale(c.scale, p)));
    // A vector is a direction, so it gets scale and rotation but not the translation that
    // multiplyPoint adds.
    EXPECT_TRUE(vecNear(m.multiplyVector(p), q * Vector3::scale(c.scale, p)));
    const Matrix4x4 composed = Matrix4x4::translate(c.pos) * Matrix4x4::rotate(q) * Matrix4x4::scale(c.scale);
    EXPECT_TRUE(Matrix4x4::approxEqual(composed, m, 1e-4f));
  }
  // Column-major: translation sits in the last column, i.e. m[12..14].
  const Matrix4x4 t = Matrix4x4::translate({7, 8, 9});
  EXPECT_EQ(t.data()[12], 7.0f);
  EXPECT_EQ(t.data()[14], 9.0f);
  // Index 12 is row 0 of column 3; transposing makes it row 3 of column 0, which is index 3.
  EXPECT_EQ(t.transpose().data()[3], 7.0f);
}

TEST(Matrix4x4, PerspectiveMapsLeftHandedFrustumToClipCube) {
  const float n = 0.5f, f = 100.0f, aspect = 2.0f;
  const Matrix4x4 p = Matrix4x4::perspective(90, aspect, n, f);
  // Depth runs from -1 at the near plane to 1 at the far plane, with +z pointing into the view.
  // multiplyPoint has to divide by w for these values to come out.
  EXPECT_TRUE(vecNear(p.multiplyPoint({0, 0, n}), {0, 0, -1}));
  EXPECT_TRUE(vecNear(p.multiplyPoint({0, 0, f}), {0, 0, 1}));
  // At 90 degrees vertical fov the top edge at depth d is y = d, the right edge x = d * aspect.
  EXPECT_TRUE(vecNear(p.multiplyPoint({20, 10, 10}), {1, 1, p.multiplyPoint({0, 0, 10}).z}));
  EXPECT_TRUE(vecNear(p.multiplyPoint({-20, -10, 10}), {-1, -1, p.multiplyPoint({0, 0, 10}).z}));
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
  // A zero y scale flattens space onto a plane, so the determinant is 0. tryInverse reports this
  // as false, and inverse gives the zero matrix.
  const Matrix4x4 flat = Matrix4x4::scale({1, 0, 1});
  Matrix4x4 out = Matrix4x4::identity();
  EXPECT_FALSE(flat.tryInverse(out));
  EXPECT_TRUE(Matrix4x4::approxEqual(flat.inverse(), Matrix4x4::zero()));
  EXPECT_NEAR(Matrix4x4::scale({2, 3, 4}).determinant(), 24.0f, 1e-4f);
}

}  // namespace
}  // namespace qz
