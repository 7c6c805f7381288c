#pragma once
// The root of a UI tree. A disabled canvas hides everything on it: nothing there is drawn,
// takes the pointer or responds, while its objects stay active (a panel shown and hidden this
// way keeps running). A root canvas covers the whole screen; with a reference resolution
// its children are laid out in reference units and scaled to the screen, so a layout made for
// one resolution keeps its proportions on another. A canvas under another canvas is laid out
// like any other element and only matters for draw order when it overrides sorting.
#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace qz {

class Canvas : public Component {
 public:
  int sortOrder = 0;                 // higher canvases draw (and take the pointer) on top
  bool overrideSorting = false;      // nested canvases only: use our own sortOrder
  Vector2 referenceResolution{};     // zero: lay out in pixels times scaleFactor
  float matchWidthOrHeight = 0.f;    // 0 follows the width, 1 the height
  float scaleFactor = 1.f;           // used when there is no reference resolution

  // Screen pixels per layout unit.
  float effectiveScale() const;
  // The canvas's size in layout units (root canvases: the screen divided by the scale).
  Vector2 size() const;
  // True when no ancestor carries a canvas.
  bool isRoot() const;
  // The sort order its children draw with: its own for roots and overriding canvases,
  // else the enclosing canvas's.
  int effectiveSortOrder() const;

  // The outermost canvas at or above the object; nullptr outside any UI tree.
  static Canvas* rootOf(const GameObject& object);
  // A disabled canvas at or above the object, which hides it; nullptr when none does.
  static const Canvas* hiding(const GameObject& object);
};

}  // namespace qz
