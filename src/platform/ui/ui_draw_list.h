#pragma once
// What the widget tree draws, in drawing order: every visible graphic with the rectangle it
// covers, its final colour (tint, pointer state, group opacity) and its shape from the theme.
// The window draws exactly this list, and the layout check reads it, so a check headless
// judges what the player sees. Canvases draw by sort order, then in hierarchy order (a child
// over its parent, a later sibling over an earlier one); the pointer hits the same order.
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace qz {

class GameObject;
class Graphic;
class Selectable;
class World;

struct UiDrawItem {
  const GameObject* object = nullptr;
  const Graphic* graphic = nullptr;
  Rect rect;                 // screen pixels, y up (a backdrop: the whole screen)
  Color color;               // as drawn
  Color colorBottom;         // a vertical gradient's lower colour; equals `color` when flat
  Color border = Color::clear();
  float borderWidth = 0.f;   // pixels
  float radius = 0.f;        // corner radius, pixels
  float scale = 1.f;         // pixels per layout unit
  int sortOrder = 0;
};

struct UiPointerState {
  const Selectable* hovered = nullptr;
  bool down = false;
};

std::vector<UiDrawItem> collectUiDrawList(const World& world, UiPointerState pointer = {});

// The nearest enabled selectable at or above the object: the widget a graphic belongs to.
const Selectable* owningSelectable(const GameObject& object);
// How the pointer state tints the object's graphics (theme tints; white when it belongs to no
// widget).
Color pointerTint(const GameObject& object, UiPointerState pointer);

}  // namespace qz
