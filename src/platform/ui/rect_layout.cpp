/*
 * Finds an element's place by building frames from the top of its tree downwards. layoutFrameOf
 * climbs the parents, starts from canvasFrame or screenFrame, and applies childFrame for each
 * object on the way back down. A frame holds both the mapping to pixels and the rectangle in its
 * own units, which is what the next child needs from its parent. No frame is kept, so each query
 * walks the chain again.
 */
#include "platform/ui/rect_layout.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(RectLayout) {
  t.field("anchorMin", &RectLayout::anchorMin);
  t.field("anchorMax", &RectLayout::anchorMax);
  t.field("pivot", &RectLayout::pivot);
  t.field("anchoredPosition", &RectLayout::anchoredPosition);
  t.field("sizeDelta", &RectLayout::sizeDelta);
}

Rect RectLayout::rect() const { return layoutFrameOf(gameObject()).local; }
Rect RectLayout::screenRect() const { return layoutFrameOf(gameObject()).screenRect(); }

void RectLayout::stretch(float inset) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition = {};
  // The anchors already span the parent, so an inset of 10 makes width and height 20 units less
  // than the parent's.
  sizeDelta = {-2.f * inset, -2.f * inset};
}

Rect LayoutFrame::screenRect() const {
  // A negative scale mirrors the element; the rectangle stays well formed.
  const Vector2 a = toScreen({local.xMin(), local.yMin()});
  const Vector2 b = toScreen({local.xMax(), local.yMax()});
  return Rect::minMaxRect(Mathf::min(a.x, b.x), Mathf::min(a.y, b.y), Mathf::max(a.x, b.x), Mathf::max(a.y, b.y));
}

LayoutFrame screenFrame() {
  LayoutFrame f;
  f.local = {0.f, 0.f, float(Screen::width()), float(Screen::height())};
  return f;
}

LayoutFrame canvasFrame(const Canvas& canvas) {
  LayoutFrame f;
  const float s = canvas.effectiveScale();
  // The canvas object's own scale shrinks the whole UI about the screen's centre (scale 0 hides it).
  const Vector3 k = canvas.transform().localScale();
  f.scale = {s * k.x, s * k.y};
  // Half of the space freed by shrinking goes before the UI: a scale of 0.5 on a 1920 pixel wide
  // screen gives an x offset of 480.
  f.offset = {float(Screen::width()) * (1.f - k.x) * 0.5f, float(Screen::height()) * (1.f - k.y) * 0.5f};
  const Vector2 size = canvas.size();
  f.local = {0.f, 0.f, size.x, size.y};
  return f;
}

LayoutFrame childFrame(const LayoutFrame& parent, const GameObject& child) {
  const RectLayout* r = child.getComponent<RectLayout>();
  if (!r) return parent;
  const Rect& p = parent.local;
  const Vector2 lo{p.x + r->anchorMin.x * p.width, p.y + r->anchorMin.y * p.height};
  const Vector2 hi{p.x + r->anchorMax.x * p.width, p.y + r->anchorMax.y * p.height};
  const Vector2 size = hi - lo + r->sizeDelta;
  // In a parent spanning x from 0 to 200, anchors 0 and 1, pivot 0.5 and an anchoredPosition of 10
  // put the pivot at 110.
  const Vector2 pivotInParent = lo + Vector2::scale(hi - lo, r->pivot) + r->anchoredPosition;
  const Vector3 s = child.transform().localScale();

  LayoutFrame f;
  // The pivot is mapped with the parent's scale alone; the child's own scale enters below, so it
  // leaves the pivot where it is.
  f.offset = parent.toScreen(pivotInParent);
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  f.local = {-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
  return f;
}

LayoutFrame layoutFrameOf(const GameObject& object) {
  // Collect the chain from the object up to its root canvas, then lay it out top-down.
  std::vector<const GameObject*> chain;
  const Canvas* root = nullptr;
  size_t rootIndex = 0;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (const Canvas* c = t->gameObject().getComponent<Canvas>()) {
      // A canvas found higher up replaces the one before, so the outermost wins and nested
      // canvases are laid out like other children.
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  LayoutFrame f;
  size_t i;
  if (root) {
    f = canvasFrame(*root);
    // The loop below decrements before it indexes, so it begins with the object just under the
    // canvas. The canvas itself already has its frame, and whatever lies above it is ignored.
    i = rootIndex;
  } else {
    f = screenFrame();
    i = chain.size();
  }
  while (i-- > 0) f = childFrame(f, *chain[i]);
  return f;
}

}  // namespace qz
