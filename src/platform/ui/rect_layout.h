#pragma once
// Rectangle layout of UI elements. Each element sits in its parent's rectangle: its anchors are
// fractions of the parent's rectangle, its pivot a fraction of its own, anchoredPosition moves
// the pivot away from the anchors' reference point and sizeDelta is what the element adds to the
// size spanned by its anchors. The chain ends at the root Canvas, whose rectangle is the screen.
// An object in the chain without a RectLayout takes its parent's rectangle unchanged. The
// transform's local scale scales an element about its pivot; its position is not used.
#include "platform/engine/component.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace qz {

class Canvas;

class RectLayout : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100.f, 100.f};

  // Own rectangle in layout units, relative to the pivot (unscaled).
  Rect rect() const;
  // Where the element is on the screen, in pixels.
  Rect screenRect() const;

  // Pins both anchors to one point of the parent.
  void setAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }
  // Makes the element fill its parent, inset by `inset` on every side.
  void stretch(float inset = 0.f);
};

// How an element's own units map to the screen: screen = offset + scale * local, with `local`
// its rectangle in its own units (relative to its pivot).
struct LayoutFrame {
  Vector2 offset{};
  Vector2 scale{1.f, 1.f};
  Rect local{};

  Vector2 toScreen(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  Rect screenRect() const;
};

// The bare screen, for elements outside any canvas.
LayoutFrame screenFrame();
// A root canvas covers the screen in its own (scaled) units.
LayoutFrame canvasFrame(const Canvas& canvas);
// The child's frame within its parent's; pass-through when it has no RectLayout.
LayoutFrame childFrame(const LayoutFrame& parent, const GameObject& child);
// The frame of any object, walking up to its root canvas (or the screen).
LayoutFrame layoutFrameOf(const GameObject& object);
inline Rect screenRectOf(const GameObject& object) { return layoutFrameOf(object).screenRect(); }

}  // namespace qz
