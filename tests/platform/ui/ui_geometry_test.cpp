#include "platform/ui/ui_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qz {
namespace {

using ui_geometry::alignIn;
using ui_geometry::fanArea;
using ui_geometry::fillOutline;

TEST(UiGeometry, UiRectanglesFlipToTheTopLeftOrigin) {
  // 100 px tall screen: a rect from y 10 to 30 (y up) spans 70..90 from the top.
  const Rect r = ui_geometry::toTopLeft({5.f, 10.f, 40.f, 20.f}, 100.f);
  EXPECT_EQ(r, (Rect{5.f, 70.f, 40.f, 20.f}));
}

TEST(UiGeometry, TextAnchorsPlaceTheBlockInTheBox) {
  const Rect box{0.f, 0.f, 100.f, 50.f};
  const Vector2 size{20.f, 10.f};
  struct Case {
    TextAnchor anchor;
    Vector2 at;
  } cases[] = {
      {TextAnchor::UpperLeft, {0.f, 0.f}},      {TextAnchor::UpperRight, {80.f, 0.f}},
      {TextAnchor::MiddleCenter, {40.f, 20.f}}, {TextAnchor::MiddleLeft, {0.f, 20.f}},
      {TextAnchor::LowerCenter, {40.f, 40.f}},  {TextAnchor::LowerRight, {80.f, 40.f}},
  };
  for (const Case& c : cases) {
    const Vector2 at = alignIn(box, size, c.anchor);
    EXPECT_FLOAT_EQ(at.x, c.at.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(at.y, c.at.y) << int(c.anchor);
  }
}

TEST(UiGeometry, LinearFillsKeepThePartNextToTheirOrigin) {
  const Rect r{10.f, 20.f, 100.f, 40.f};
  struct Case {
    FillMethod method;
    int origin;
    Rect kept;
  } cases[] = {
      {FillMethod::Horizontal, 0, {10.f, 20.f, 25.f, 40.f}},
      {FillMethod::Horizontal, 1, {85.f, 20.f, 25.f, 40.f}},
      {FillMethod::Vertical, 0, {10.f, 20.f, 100.f, 10.f}},
      {FillMethod::Vertical, 1, {10.f, 50.f, 100.f, 10.f}},
  };
  for (const Case& c : cases) {
    const auto fan = fillOutline(r, c.method, c.origin, true, 0.25f);
    ASSERT_EQ(fan.size(), 4u);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vector2 p : fan) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    EXPECT_EQ(Rect::minMaxRect(x0, y0, x1, y1), c.kept) << int(c.method) << " origin " << c.origin;
  }
  EXPECT_TRUE(fillOutline(r, FillMethod::Horizontal, 0, true, 0.f).empty());
}

// Radial fills cover `amount` of the rectangle for every origin and direction (the sector of a
// rectangle around its centre, an edge's middle or a corner is not proportional to the angle in
// general; on a square it is at the quarter marks checked here).
TEST(UiGeometry, RadialFillsCoverTheirShareOfASquare) {
  const Rect square{0.f, 0.f, 100.f, 100.f};
  const float full = 100.f * 100.f;
  for (FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool clockwise : {true, false})
        for (float amount : {0.5f, 1.f}) {
          const auto fan = fillOutline(square, m, origin, clockwise, amount);
          EXPECT_NEAR(fanArea(fan), full * amount, 1.f)
              << "method " << int(m) << " origin " << origin << " cw " << clockwise << " amount " << amount;
        }
}

TEST(UiGeometry, RadialFillsStartAtTheirOriginAndTurnTheAskedWay) {
  const Rect square{0.f, 0.f, 100.f, 100.f};
  // A quarter of a 360 fill from the bottom, clockwise (seen with y up), covers the bottom-left
  // quadrant; counter-clockwise the bottom-right one.
  auto centroid = [](const std::vector<Vector2>& fan) {
    Vector2 c{};
    for (Vector2 p : fan) c = c + p;
    return Vector2{c.x / float(fan.size()), c.y / float(fan.size())};
  };
  const Vector2 cw = centroid(fillOutline(square, FillMethod::Radial360, 0, true, 0.25f));
  const Vector2 ccw = centroid(fillOutline(square, FillMethod::Radial360, 0, false, 0.25f));
  EXPECT_LT(cw.x, 50.f);
  EXPECT_LT(cw.y, 50.f);
  EXPECT_GT(ccw.x, 50.f);
  EXPECT_LT(ccw.y, 50.f);
  // Radial90 from the bottom-left corner, a third of the way clockwise, hugs the top edge.
  const auto fan = fillOutline(square, FillMethod::Radial90, 0, true, 1.f / 3.f);
  EXPECT_EQ(fan.front().x, 0.f);
  EXPECT_EQ(fan.front().y, 0.f);
  EXPECT_GT(centroid(fan).y, 50.f);
}

}  // namespace
}  // namespace qz
