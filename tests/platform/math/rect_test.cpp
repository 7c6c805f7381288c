/*
 * Checks point containment and overlap of rectangles given as corner, width and height, with
 * half-open edges.
 */
#include "platform/math/rect.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(Rect, ContainsIncludesMinEdgesAndExcludesMaxEdges) {
  // Spans x from 10 to 40 and y from 20 to 60, so the centre is (25, 40).
  const Rect r{10, 20, 30, 40};
  // Excluding the max edges means that a point on the border of two adjoining rectangles belongs
  // to one of them, not both.
  const std::pair<Vector2, bool> cases[] = {
      {{10, 20}, true},  {{25, 40}, true},   {{39.99f, 59.99f}, true}, {{40, 30}, false},
      {{20, 60}, false}, {{9.99f, 30}, false}, {{20, 19.99f}, false},  {{40, 60}, false},
  };
  for (auto [p, inside] : cases) EXPECT_EQ(r.contains(p), inside) << p.x << "," << p.y;
  EXPECT_EQ(r.center(), (Vector2{25, 40}));
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
}

TEST(Rect, OverlapsNeedsSharedInterior) {
  const Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.overlaps({5, 5, 10, 10}));
  EXPECT_TRUE(r.overlaps({2, 2, 1, 1}));
  // Containment counts as overlap from either side, though no corner of the larger rectangle lies
  // in the smaller.
  EXPECT_TRUE((Rect{2, 2, 1, 1}).overlaps(r));
  EXPECT_FALSE(r.overlaps({10, 0, 5, 5}));   // touching edge
  EXPECT_FALSE(r.overlaps({0, -5, 10, 5}));
  EXPECT_FALSE(r.overlaps({20, 20, 1, 1}));
}

}  // namespace
}  // namespace qz
