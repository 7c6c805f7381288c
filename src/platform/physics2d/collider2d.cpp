/*
 * Registers the colliders' fields for reflection, ties each collider to its 2D world as it is
 * enabled, disabled and destroyed, and turns each shape into convex pieces. Joining looks the
 * world up through the component, while leaving and the touch queries go through world_ and do
 * nothing or answer false when it is null. The shapeParts overrides append to `out` with the
 * offset applied but not the scale, and a polygon that cannot be built adds nothing or just some
 * of its pieces.
 */
#include "platform/physics2d/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

void Collider2D::describe(TypeBuilder<Collider2D>& t) {
  t.field("isTrigger", &Collider2D::isTrigger);
  t.field("offset", &Collider2D::offset);
  t.field("friction", &Collider2D::friction);
  t.field("bounciness", &Collider2D::bounciness);
}

QZ_DESCRIBE(Collider2D) { Collider2D::describe(t); }

QZ_DESCRIBE(CircleCollider2D) {
  t.base<Collider2D>();
  t.field("radius", &CircleCollider2D::radius);
}

QZ_DESCRIBE(BoxCollider2D) {
  t.base<Collider2D>();
  t.field("size", &BoxCollider2D::size);
}

QZ_DESCRIBE(PolygonCollider2D) {
  t.base<Collider2D>();
  t.field("points", &PolygonCollider2D::points);
}

// ---------------------------------------------------------------- lifecycle

Collider2D::~Collider2D() = default;

void Collider2D::onEnable() {
  if (Physics2DWorld* w = Physics2DWorld::of(world())) w->addCollider(*this);
}

void Collider2D::onDisable() {
  if (world_) world_->removeCollider(*this, false);
}

// world_ may be null by now, so the lookup through world() lets the final removal still reach the
// 2D world.
void Collider2D::onDestroy() {
  // Disabling came first and already left the world; it still owes the other sides their exits.
  if (Physics2DWorld* w = world_ ? world_ : Physics2DWorld::of(world())) w->removeCollider(*this, true);
}

// Walks from the collider's own object up to the root. A disabled body is passed over, so one
// further up can own the collider; null means static geometry.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody2D* rb = t->gameObject().getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

bool Collider2D::overlapPoint(Vector2 worldPoint) const {
  return world_ && world_->overlaps(*this, worldPoint);
}

bool Collider2D::isTouching(const Collider2D& other) const { return world_ && world_->isTouching(*this, other); }

// ---------------------------------------------------------------- shapes

void CircleCollider2D::shapeParts(std::vector<ShapePart2D>& out) const {
  ShapePart2D p;
  p.circle = true;
  p.center = offset;
  p.radius = radius;
  out.push_back(std::move(p));
}

void BoxCollider2D::shapeParts(std::vector<ShapePart2D>& out) const {
  // Half extents: size {1, 1} without offset spans (-0.5, -0.5) to (0.5, 0.5), counter-clockwise
  // for positive sizes.
  const Vector2 h = size * 0.5f;
  ShapePart2D p;
  p.points = {offset + Vector2{-h.x, -h.y}, offset + Vector2{h.x, -h.y}, offset + Vector2{h.x, h.y},
              offset + Vector2{-h.x, h.y}};
  out.push_back(std::move(p));
}

namespace {

// Twice the signed area of triangle abc, positive when c lies left of a to b: (0,0), (1,0), (0,1)
// gives 1.
float cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Needs a counter-clockwise triangle. Points on an edge count as inside, so they also block an
// ear.
bool inTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return cross(a, b, p) >= 0.f && cross(b, c, p) >= 0.f && cross(c, a, p) >= 0.f;
}

// Zero passes, so collinear points do not make a polygon concave.
bool convexCCW(const std::vector<Vector2>& pts) {
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    if (cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) < 0.f) return false;
  return true;
}

}  // namespace

void PolygonCollider2D::shapeParts(std::vector<ShapePart2D>& out) const {
  if (points.size() < 3) {
    Log::error("PolygonCollider2D on '{}' has {} points; it needs at least 3", gameObject().name(), points.size());
    return;
  }
  std::vector<Vector2> pts;
  for (Vector2 p : points) pts.push_back(p + offset);
  // Shoelace sum, twice the signed area: the default unit square gives 2, and a clockwise outline
  // comes out negative.
  float area = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-9f) {
    Log::error("PolygonCollider2D on '{}' has no area", gameObject().name());
    return;
  }
  if (area < 0.f) std::reverse(pts.begin(), pts.end());  // counter-clockwise from here on
  // A piece holds at most 8 points, so a larger convex polygon is cut into triangles too.
  if (pts.size() <= 8 && convexCCW(pts)) {
    ShapePart2D p;
    p.points = std::move(pts);
    out.push_back(std::move(p));
    return;
  }
  // Ear clipping: cut off convex corners that hold no other point until a triangle is left.
  std::vector<Vector2> rest = std::move(pts);
  while (rest.size() > 3) {
    const size_t n = rest.size();
    bool cut = false;
    for (size_t i = 0; i < n && !cut; ++i) {
      const Vector2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
      // A reflex corner would add area outside the polygon, and a straight one would give a
      // triangle without area.
      if (cross(a, b, c) <= 1e-12f) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j)
        if (j != i && j != (i + n - 1) % n && j != (i + 1) % n && inTriangle(rest[j], a, b, c)) empty = false;
      if (!empty) continue;
      ShapePart2D p;
      p.points = {a, b, c};
      out.push_back(std::move(p));
      // Dropping the tip makes n and the indices stale, so the scan restarts. Five points end as
      // three triangles.
      rest.erase(rest.begin() + long(i));
      cut = true;
    }
    // Without an ear `rest` would never shrink and the loop would not end; triangles already
    // pushed stay in `out`.
    if (!cut) {
      Log::error("PolygonCollider2D on '{}' crosses itself; part of it is left out", gameObject().name());
      return;
    }
  }
  ShapePart2D last;
  last.points = std::move(rest);
  out.push_back(std::move(last));
}

}  // namespace qz
