#pragma once
// Axis-aligned rectangle: (x, y) is the minimum corner.
#include "platform/math/vector2.h"

namespace qz {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static constexpr Rect minMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Minimum edges are inside, maximum edges outside, so tiled rects never share a point.
  constexpr bool contains(Vector2 p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // True when the interiors intersect; rects that only touch do not overlap.
  constexpr bool overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace qz
