/*
 * Turns the objects under a view's target into an ordered list of polygons and labels in screen
 * pixels. planeDrawList gathers the active sprites and texts through collect, sorts them by
 * sorting order, then places each one with PlaneToScreen, the same mapping that planeToScreen
 * offers for a single point. No result is kept between calls, so a list reflects the transforms
 * and fields as they were when it was built.
 */
#include "platform/ui/plane_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(PlaneSprite) { PlaneSprite::describe(t); }
QZ_DESCRIBE(PlaneText) { PlaneText::describe(t); }
QZ_DESCRIBE(PlaneView) { PlaneView::describe(t); }

void PlaneSprite::describe(TypeBuilder<PlaneSprite>& t) {
  t.field("sprite", &PlaneSprite::sprite);
  t.field("color", &PlaneSprite::color);
  t.field("shape", &PlaneSprite::shape);
  t.field("size", &PlaneSprite::size);
  t.field("wedgeAngle", &PlaneSprite::wedgeAngle);
  t.field("points", &PlaneSprite::points);
  t.field("sortingOrder", &PlaneSprite::sortingOrder);
}

void PlaneText::describe(TypeBuilder<PlaneText>& t) {
  t.field("text", &PlaneText::text);
  t.field("characterSize", &PlaneText::characterSize);
  t.field("color", &PlaneText::color);
  t.field("alignment", &PlaneText::alignment);
  t.field("sortingOrder", &PlaneText::sortingOrder);
}

void PlaneView::describe(TypeBuilder<PlaneView>& t) {
  describeGraphic(t);
  t.field("target", &PlaneView::target);
  t.field("extent", &PlaneView::extent);
}

namespace {

constexpr int kRoundSegments = 24;

// Both ends are included, so the result has segments + 1 points and a full circle repeats its
// first one. Angles are measured from +x towards +y. segments must be at least 1 because it is a
// divisor.
std::vector<Vector2> arc(float rx, float ry, float fromDeg, float toDeg, int segments) {
  std::vector<Vector2> out;
  for (int i = 0; i <= segments; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * Mathf::Deg2Rad;
    out.push_back({rx * std::cos(a), ry * std::sin(a)});
  }
  return out;
}

const GameObject& targetOf(const PlaneView& view) {
  const GameObject* t = view.target.get();
  return t ? *t : view.gameObject();
}

// The shorter side decides: a 400 by 300 rectangle with extent 2 gives 150 pixels per unit. A zero
// or negative extent gives 0, which planeDrawList takes as nothing to draw.
float pixelsPerUnit(const PlaneView& view, const Rect& screen) {
  return view.extent > 0.f ? std::min(screen.width, screen.height) / view.extent : 0.f;
}

struct Found {
  const Component* c;
  int order;
  int sequence;
};

// An inactive object ends the walk for its whole subtree. Sprites of an object come before its
// texts, and both before its children; this order later settles ties in sortingOrder.
void collect(const GameObject& o, std::vector<Found>& out) {
  if (!o.activeInHierarchy()) return;
  for (const PlaneSprite* s : o.getComponents<PlaneSprite>())
    if (s->isActiveAndEnabled()) out.push_back({s, s->sortingOrder, int(out.size())});
  for (const PlaneText* t : o.getComponents<PlaneText>())
    if (t->isActiveAndEnabled()) out.push_back({t, t->sortingOrder, int(out.size())});
  for (const Transform* child : o.transform().children()) collect(child->gameObject(), out);
}

}  // namespace

std::vector<Vector2> PlaneSprite::outline() const {
  const float w = size.x * 0.5f, h = size.y * 0.5f;
  switch (shape) {
    case PlaneShape::Rectangle: return {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    case PlaneShape::Ellipse: {
      std::vector<Vector2> ring = arc(w, h, 0.f, 360.f, kRoundSegments);
      ring.pop_back();  // the last point repeats the first
      return ring;
    }
    case PlaneShape::Wedge: {
      // A slice wider than 180 degrees would no longer be convex, which outline() promises, so the
      // angle stops there.
      const float half = std::clamp(wedgeAngle, 0.f, 180.f) * 0.5f;
      // One segment per started 5 degrees, but at least two: a 30 degree wedge gets 6 segments, so
      // 7 arc points plus the apex.
      const int segments = std::max(2, int(std::ceil(half * 2.f / 5.f)));
      // +y lies at 90 degrees, so a 30 degree wedge runs from 75 to 105. size.x plays no part in
      // this shape.
      std::vector<Vector2> fan = arc(size.y, size.y, 90.f - half, 90.f + half, segments);
      fan.insert(fan.begin(), Vector2{0.f, 0.f});
      return fan;
    }
    case PlaneShape::Polygon: return points;
  }
  return {};
}

namespace {

// Plane points to screen pixels for one view and rectangle.
struct PlaneToScreen {
  Vector3 origin;
  float ppu;
  Vector2 centre;
  PlaneToScreen(const PlaneView& view, const Rect& screen)
      : origin(targetOf(view).transform().position()), ppu(pixelsPerUnit(view, screen)), centre(screen.center()) {}
  // With origin (1, 0), 150 pixels per unit and centre (200, 150), the plane point (2, 1) lands at
  // (350, 300). The target's own rotation and scale do not turn or zoom the view.
  Vector2 operator()(Vector2 p) const { return {centre.x + (p.x - origin.x) * ppu, centre.y + (p.y - origin.y) * ppu}; }
};

}  // namespace

Vector2 planeToScreen(const PlaneView& view, const Rect& screen, Vector2 p) { return PlaneToScreen(view, screen)(p); }

std::vector<PlaneDrawItem> planeDrawList(const PlaneView& view, const Rect& screen) {
  std::vector<PlaneDrawItem> items;
  if (!view.isActiveAndEnabled() || pixelsPerUnit(view, screen) <= 0.f) return items;
  std::vector<Found> found;
  collect(targetOf(view), found);
  // The sort must be stable: equal orders keep the sequence collect found them in, which is the
  // tree order.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
  const float ppu = pixelsPerUnit(view, screen);
  const PlaneToScreen toScreen(view, screen);
  for (const Found& f : found) {
    const Transform& t = f.c->transform();
    PlaneDrawItem item;
    item.source = f.c;
    if (const auto* s = dynamic_cast<const PlaneSprite*>(f.c)) {
      // The object's transform is affine: its origin and two axes place every point of the shape.
      const Vector3 o = t.transformPoint({0.f, 0.f, 0.f});
      // Subtracting o leaves pure directions, so the translation is added just once per point. For
      // an object at (3, 0) turned 90 degrees counter-clockwise, ex is (0, 1) and the local point
      // (1, 0) lands at (3, 1).
      const Vector3 ex = t.transformPoint({1.f, 0.f, 0.f}) - o, ey = t.transformPoint({0.f, 1.f, 0.f}) - o;
      for (Vector2 p : s->outline())
        item.polygon.push_back(toScreen({o.x + ex.x * p.x + ey.x * p.y, o.y + ex.y * p.x + ey.y * p.y}));
      item.color = s->drawColor();
      // Fewer than three points enclose no area, as with a Polygon whose points are empty, so the
      // sprite yields no item.
      if (item.polygon.size() < 3) continue;
    } else {
      // The static cast holds because collect stores nothing but PlaneSprite and PlaneText
      // components.
      const auto* text = static_cast<const PlaneText*>(f.c);
      if (text->text.empty()) continue;
      const Vector3 w = t.position();
      item.position = toScreen({w.x, w.y});
      // The label's own up axis, as the plane shows it: its turn and its height there.
      const Vector3 up = t.transformDirection({0.f, 1.f, 0.f});
      // Measures the turn away from +y, counter-clockwise: an up axis of (-1, 0) gives atan2(1,
      // 0), which is 90 degrees.
      item.angle = std::atan2(-up.x, up.y) * Mathf::Rad2Deg;
      // The absolute value keeps the height positive for a mirrored object: 0.1 units at scale -2
      // and 150 pixels per unit make 30 pixels.
      item.pixelHeight = text->characterSize * std::fabs(t.lossyScale().y) * ppu;
      item.text = text->text;
      item.alignment = text->alignment;
      item.color = text->color;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace qz
