#pragma once
// Screen geometry for drawing the widget tree: the UI lays out bottom-left, y up; the draw lists
// work top-left, y down. Also the outline of a filled (progress) image. Pure functions, so they
// are tested without a window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qz::ui_geometry {

// A rectangle of UI space (y up) in draw space (y down) on a screen `screenHeight` pixels tall.
inline Rect toTopLeft(const Rect& r, float screenHeight) {
  return {r.x, screenHeight - r.yMax(), r.width, r.height};
}

// Where a block of `size` sits in `box` (draw space, y down) for a text anchor.
inline Vector2 alignIn(const Rect& box, Vector2 size, TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  const int column = i % 3;  // left, centre, right
  const int row = i / 3;     // upper, middle, lower
  return {box.x + (box.width - size.x) * 0.5f * float(column), box.y + (box.height - size.y) * 0.5f * float(row)};
}

// A filled image's visible part as a triangle fan around points[0] (UI space, y up). Linear
// fills give the four corners of the remaining rectangle; an empty fill gives no points.
inline std::vector<Vector2> fillOutline(const Rect& r, FillMethod method, int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0.f || r.width <= 0.f || r.height <= 0.f) return {};
  auto quad = [](float x0, float y0, float x1, float y1) {
    return std::vector<Vector2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  if (method == FillMethod::Horizontal) {
    const float w = r.width * amount;
    return origin == 1 ? quad(r.xMax() - w, r.y, r.xMax(), r.yMax()) : quad(r.x, r.y, r.x + w, r.yMax());
  }
  if (method == FillMethod::Vertical) {
    const float h = r.height * amount;
    return origin == 1 ? quad(r.x, r.yMax() - h, r.xMax(), r.yMax()) : quad(r.x, r.y, r.xMax(), r.y + h);
  }

  // Radial fills sweep from a centre (a corner, an edge's middle or the middle) starting at the
  // origin's side; angles are degrees counter-clockwise from +x.
  origin = ((origin % 4) + 4) % 4;
  Vector2 centre = r.center();
  float start = 0.f, range = 360.f;
  if (method == FillMethod::Radial90) {
    const Vector2 corners[] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    centre = corners[origin];
    range = 90.f;
    start = 90.f - 90.f * float(origin);
  } else if (method == FillMethod::Radial180) {
    const Vector2 edges[] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    centre = edges[origin];
    range = 180.f;
    start = 180.f - 90.f * float(origin);
  } else {
    start = -90.f + 90.f * float(origin);
  }
  if (!clockwise) start -= range;  // the same span, walked the other way
  const float dir = clockwise ? -1.f : 1.f;
  const float sweep = range * amount;

  constexpr float kDeg = 3.14159265358979f / 180.f;
  auto boundary = [&](float degrees) {
    const float dx = std::cos(degrees * kDeg), dy = std::sin(degrees * kDeg);
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, ((dx > 0 ? r.xMax() : r.x) - centre.x) / dx);
    if (std::fabs(dy) > 1e-6f) t = std::min(t, ((dy > 0 ? r.yMax() : r.y) - centre.y) / dy);
    return Vector2{centre.x + dx * t, centre.y + dy * t};
  };
  // How far along the sweep a direction lies, 0..360.
  auto along = [&](Vector2 p) {
    float a = std::atan2(p.y - centre.y, p.x - centre.x) / kDeg;
    float d = (a - start) * dir;
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    return d;
  };

  std::vector<std::pair<float, Vector2>> rim;
  rim.push_back({0.f, boundary(start)});
  const Vector2 corners[] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  for (Vector2 c : corners) {
    if (std::fabs(c.x - centre.x) < 1e-4f && std::fabs(c.y - centre.y) < 1e-4f) continue;
    const float d = along(c);
    if (d > 1e-3f && d < sweep - 1e-3f) rim.push_back({d, c});
  }
  rim.push_back({sweep, boundary(start + dir * sweep)});
  std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Vector2> fan{centre};
  for (const auto& [d, p] : rim) fan.push_back(p);
  return fan;
}

// The area a fan covers (its triangles summed).
inline float fanArea(const std::vector<Vector2>& fan) {
  float area = 0.f;
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    const Vector2 a = fan[0], b = fan[i], c = fan[i + 1];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

}  // namespace qz::ui_geometry
