/*
 * Flattens the widget tree into a list of graphics in drawing order, with rectangles, colours and
 * shapes worked out. The walk starts at each root canvas and goes parent first, handing the layout
 * frame and sort order down; every visited object that has graphics turns them into items. Colours
 * combine the graphic's own colour, the tint of the widget that owns it and the opacity of its
 * panel groups. A final stable sort by sort order keeps the walk's order among equals.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/backdrop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/theme.h"
#include "platform/ui/ui_style.h"

namespace qz {
namespace {

struct TreeWalk {
  UiPointerState pointer;
  std::vector<UiDrawItem> items;

  void visit(const GameObject& o, const LayoutFrame& frame, int sortOrder) {
    // An inactive object ends the walk here, so nothing below it is listed either.
    if (!o.activeInHierarchy()) return;
    // sortOrder is passed by value, so an override reaches this object and its descendants but not
    // its siblings.
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->overrideSorting) sortOrder = c->sortOrder;
    const std::vector<Graphic*> graphics = o.getComponents<Graphic>();
    if (!graphics.empty()) add(o, graphics, frame, sortOrder);
    for (Transform* child : o.transform().children()) {
      const GameObject& ch = child->gameObject();
      visit(ch, childFrame(frame, ch), sortOrder);
    }
  }

  void add(const GameObject& o, const std::vector<Graphic*>& graphics, const LayoutFrame& frame, int sortOrder) {
    const float alpha = PanelGroup::effectiveAlpha(o);
    // Skips this object's own graphics only; visit() still goes on to the children, which work out
    // their own opacity.
    if (alpha <= 0.f) return;
    const Theme& theme = Theme::current();
    const UiRole role = UiStyle::roleOf(o);
    const SurfaceStyle surface = theme.surface(role);
    const float scale = std::fabs(frame.scale.y);
    const Color tint = pointerTint(o, pointer);
    // One object's graphics: its backdrop first, then its pictures, icons and texts on top.
    auto rank = [](const Graphic* g) {
      if (dynamic_cast<const Backdrop*>(g)) return 0;
      if (dynamic_cast<const Image*>(g)) return 1;
      return dynamic_cast<const Icon*>(g) ? 2 : 3;
    };
    std::vector<const Graphic*> ordered(graphics.begin(), graphics.end());
    // Stable, so graphics of the same rank keep the order in which the object lists them.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Graphic* a, const Graphic* b) { return rank(a) < rank(b); });
    for (const Graphic* g : ordered) {
      if (!g->isActiveAndEnabled()) continue;
      const Rect r = Backdrop::coverOf(*g, frame);
      if (r.width <= 0.f || r.height <= 0.f) continue;
      UiDrawItem item;
      item.object = &o;
      item.graphic = g;
      item.rect = r;
      item.scale = scale;
      item.sortOrder = sortOrder;
      const bool backdrop = dynamic_cast<const Backdrop*>(g) != nullptr;
      // A backdrop does not take the pointer tint, so hovering or disabling its widget leaves it
      // unchanged.
      Color c = backdrop ? g->color : g->color * tint;
      const auto* image = dynamic_cast<const Image*>(g);
      // Drawn pictures mix their own colours when they are drawn (a lamp keeps its disc).
      if (image && image->sprite && image->sprite->icon.empty()) c = c * image->sprite->color;
      // Opacity multiplies: a colour with alpha 0.8 in a group at 0.5 is drawn at 0.4.
      c.a *= alpha;
      item.color = item.colorBottom = c;
      if (image && isSurfaceRole(role)) {
        // The role's shape and gradient; the colour stays the image's own (game code may tint it).
        if (surface.fillBottom != surface.fill) item.colorBottom = surface.fillBottom.withAlpha(c.a);
        // Capped at half the shorter side, which is what makes an oversized radius mean fully
        // round: 999 on a 120 by 80 button at scale 1 becomes 40.
        item.radius = std::min(surface.radius * scale, std::min(r.width, r.height) * 0.5f);
        item.border = surface.border * tint;
        item.border.a *= alpha;
        item.borderWidth = surface.borderWidth * scale;
      }
      // Comes after the role's shape and replaces its radius: a picture drawn from an icon is
      // rounded fully, so an 80 by 80 one becomes a disc of radius 40.
      if (image && image->sprite && !image->sprite->icon.empty()) item.radius = std::min(r.width, r.height) * 0.5f;
      items.push_back(item);
    }
  }
};

}  // namespace

// A disabled selectable is passed over and the search goes on upwards, so its graphics may belong
// to an enabled widget further up.
const Selectable* owningSelectable(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (const Selectable* s : t->gameObject().getComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

Color pointerTint(const GameObject& object, UiPointerState pointer) {
  const Selectable* owner = owningSelectable(object);
  if (!owner) return Color::white();
  const Theme& theme = Theme::current();
  // Tested before hovering, so a widget that cannot be used keeps the disabled tint under the
  // pointer.
  if (!owner->isInteractable()) return theme.disabledTint;
  if (owner != pointer.hovered) return Color::white();
  // down matters only for the hovered widget; pressing elsewhere tints nothing.
  return pointer.down ? theme.pressedTint : theme.hoverTint;
}

std::vector<UiDrawItem> collectUiDrawList(const World& world, UiPointerState pointer) {
  TreeWalk walk{pointer, {}};
  for (Canvas* c : world.findObjectsOfType<Canvas>())
    if (c->isRoot()) walk.visit(c->gameObject(), canvasFrame(*c), c->sortOrder);
  std::stable_sort(walk.items.begin(), walk.items.end(),
                   [](const UiDrawItem& a, const UiDrawItem& b) { return a.sortOrder < b.sortOrder; });
  // A member of a local object is not moved out implicitly, so without std::move the whole list
  // would be copied.
  return std::move(walk.items);
}

}  // namespace qz
