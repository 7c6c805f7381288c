/*
 * Judges a UI by its draw list, where a higher index is painted later and so lies on top. The list
 * is first reduced to the elements a player needs, each keeping its index into the list, and those
 * that something later hides completely are marked. checkLayout then tests each remaining element
 * against the other elements, the raw items, the reserved areas and the screen. Texts are also
 * measured against their box and against the colours painted beneath them. Nothing is changed in
 * the world; the findings come back as a list.
 */
#include "platform/ui/layout_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/backdrop.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_style.h"

namespace qz {
namespace {

// Undoes the sRGB transfer curve, because luminance weights apply to linear light. The clamp keeps
// luminance within 0..1, and so contrast ratios within 1..21.
float linear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

// Colours blend on screen as the window blends them: straight alpha over what is there.
Color over(Color under, Color top) {
  // White at alpha 0.5 over black gives 0.5 in each channel. The result is opaque, so calls can be
  // chained from the bottom layer up.
  const float a = std::clamp(top.a, 0.f, 1.f);
  return {under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a, under.b + (top.b - under.b) * a, 1.f};
}

bool isAncestorOrSelf(const GameObject& a, const GameObject& b) {
  for (const Transform* t = &b.transform(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}

// Siblings are not related, so a label beside a card under the same parent counts as a stranger to
// that card.
bool related(const GameObject& a, const GameObject& b) { return isAncestorOrSelf(a, b) || isAncestorOrSelf(b, a); }

// Images without such a sprite are treated as plain fills: they can be covers or widget faces but
// not pictures.
bool drawnPicture(const Image* image) { return image && image->sprite && !image->sprite->icon.empty(); }

// Whether an image item paints the point (its rounded corners, a bar's fill, a drawn disc).
bool paints(const UiDrawItem& item, Vector2 p) {
  const Rect& r = item.rect;
  if (!r.contains(p)) return false;
  if (const auto* image = dynamic_cast<const Image*>(item.graphic); image && image->type == ImageType::Filled) {
    // The fill outline is read as a fan of triangles around its first point. A point is inside a
    // triangle when it lies on the same side of the three edges; both signs are accepted, so the
    // winding does not matter, and points on an edge count. Fewer than three points paint nothing.
    const auto fan = ui_geometry::fillOutline(r, image->fillMethod, image->fillOrigin, image->fillClockwise,
                                              image->fillAmount());
    auto side = [](Vector2 a, Vector2 b, Vector2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      const float d1 = side(fan[0], fan[i], p), d2 = side(fan[i], fan[i + 1], p), d3 = side(fan[i + 1], fan[0], p);
      if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
  }
  const float rad = item.radius;
  if (rad <= 0.f) return true;
  // Finds the nearest point of the rectangle shrunk by the radius, then compares distances. In a
  // 100x40 rectangle at the origin with radius 10, the point (2,2) is nearest to (10,10): 64 + 64
  // = 128 exceeds 100, so the corner does not paint it. The radius must not exceed half the
  // shorter side, or the clamp bounds cross.
  const float cx = std::clamp(p.x, r.x + rad, r.xMax() - rad), cy = std::clamp(p.y, r.y + rad, r.yMax() - rad);
  return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= rad * rad;
}

// Both ends of the gradient must be nearly solid. Filled images are left out because they may
// paint just part of their rectangle, and backdrops because markHidden handles them by a rule of
// their own.
bool opaqueCover(const UiDrawItem& item) {
  if (dynamic_cast<const Backdrop*>(item.graphic)) return false;
  const auto* image = dynamic_cast<const Image*>(item.graphic);
  return image && !drawnPicture(image) && image->type != ImageType::Filled && item.color.a >= 0.95f &&
         item.colorBottom.a >= 0.95f;
}

// Rectangles that do not meet give a zero width or height instead of a negative one.
Rect intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool contains(const Rect& outer, const Rect& inner, float tolerance) {
  return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance && inner.xMax() <= outer.xMax() + tolerance &&
         inner.yMax() <= outer.yMax() + tolerance;
}

// Holds an index and plain pointers, so it is valid only with the draw list it was made from and
// while the world's objects live.
struct Element {
  size_t item = 0;
  const GameObject* object = nullptr;
  Rect rect;   // ink for texts, the glyph square for icons, the face for widgets
  Rect box;    // the element's own rectangle
  std::string name;
  const Text* text = nullptr;
  float pixelSize = 0.f;
  text_metrics::Block block;
  bool hidden = false;
};

std::string describe(const Element& e) {
  return fmt::format("{} ({})", objectPath(*e.object), e.name);
}

// The order of the tests decides what an item counts as: text, icon, picture, then widget face. A
// selectable object gives one face, its first visible plain item; later ones on the same object
// are dropped, so they are not compared with it. Nearly transparent items and empty texts are left
// out.
std::vector<Element> elementsOf(const std::vector<UiDrawItem>& items) {
  std::vector<Element> out;
  std::vector<const GameObject*> faces;
  for (size_t i = 0; i < items.size(); ++i) {
    const UiDrawItem& it = items[i];
    if (it.color.a < 0.05f) continue;
    Element e;
    e.item = i;
    e.object = it.object;
    e.box = it.rect;
    if (const auto* text = dynamic_cast<const Text*>(it.graphic)) {
      if (text->text.empty()) continue;
      e.text = text;
      // A font size of 20 at scale 1.5 is measured at 30 pixels, the same units as the item's
      // rectangle.
      e.pixelSize = float(text->fontSize) * it.scale;
      e.block = text_metrics::layout(text->text, e.pixelSize, it.rect.width);
      e.rect = textInkRect(it.rect, e.block.width, e.block.height, static_cast<int>(text->alignment));
      e.name = fmt::format("text \"{}\"", text->text);
    } else if (const auto* icon = dynamic_cast<const Icon*>(it.graphic)) {
      // A 60x40 rectangle gives a 40x40 square, 10 pixels in from the left, so empty space at the
      // sides does not count as overlap.
      const float side = std::min(it.rect.width, it.rect.height);
      const Vector2 c = it.rect.center();
      e.rect = {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
      e.name = fmt::format("icon {}", icon->icon);
    } else if (const auto* image = dynamic_cast<const Image*>(it.graphic); drawnPicture(image)) {
      e.rect = it.rect;
      e.name = fmt::format("picture {}", image->sprite->name);
    } else if (dynamic_cast<const Backdrop*>(it.graphic) == nullptr && it.object->getComponent<Selectable>() &&
               std::find(faces.begin(), faces.end(), it.object) == faces.end()) {
      faces.push_back(it.object);
      e.rect = it.rect;
      e.name = "widget";
    } else {
      continue;
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Looks only at items painted after the element. A visible backdrop hides whatever came before it,
// wherever it lies; another cover must be a stranger and contain the whole rectangle by itself, so
// two covers that hide an element only together do not mark it.
void markHidden(std::vector<Element>& elements, const std::vector<UiDrawItem>& items, float tolerance) {
  for (Element& e : elements)
    for (size_t j = e.item + 1; j < items.size() && !e.hidden; ++j) {
      const UiDrawItem& cover = items[j];
      if (dynamic_cast<const Backdrop*>(cover.graphic) && cover.color.a > 0.f)
        e.hidden = true;
      else if (opaqueCover(cover) && !related(*cover.object, *e.object) && contains(cover.rect, e.rect, tolerance))
        e.hidden = true;
    }
}

// The indices may come in either order. The lower one is excluded and the higher one included.
bool backdropBetween(const std::vector<UiDrawItem>& items, size_t a, size_t b) {
  for (size_t k = std::min(a, b) + 1; k <= std::max(a, b) && k < items.size(); ++k)
    if (dynamic_cast<const Backdrop*>(items[k].graphic) && items[k].color.a > 0.f) return true;
  return false;
}

// Repaints the point from the base colour up through the items below index `before`. Texts and
// icons are skipped, so the result is the surface behind the ink.
Color backgroundAt(const std::vector<UiDrawItem>& items, size_t before, Vector2 p, Color base) {
  Color c = base;
  for (size_t k = 0; k < before; ++k) {
    const UiDrawItem& it = items[k];
    const bool backdrop = dynamic_cast<const Backdrop*>(it.graphic) != nullptr;
    if (!backdrop && !dynamic_cast<const Image*>(it.graphic)) continue;
    if (!paints(it, p)) continue;
    // Runs from 0 at the bottom edge to 1 at the top, as y points up. With the rectangle at y 100
    // and 40 high, a point at y 110 gives 0.25, a quarter of the way from the bottom colour to the
    // top one.
    const float t = it.rect.height > 0.f ? (p.y - it.rect.y) / it.rect.height : 0.f;
    c = over(c, Color::lerp(it.colorBottom, it.color, t));
  }
  return c;
}

// Takes the lowest ratio over five points and each base colour, so one unreadable spot is enough
// to fail a text. Translucent ink is blended onto the background before comparing. With no base
// colours the result stays at 21 and no text is reported.
float worstContrast(const Element& e, const std::vector<UiDrawItem>& items, const std::vector<Color>& bases) {
  const Color ink = items[e.item].color;
  float worst = 21.f;
  const Rect& r = e.rect;
  const Vector2 samples[] = {r.center(),
                             {r.x + r.width * 0.2f, r.y + r.height * 0.5f},
                             {r.x + r.width * 0.8f, r.y + r.height * 0.5f},
                             {r.x + r.width * 0.5f, r.y + r.height * 0.25f},
                             {r.x + r.width * 0.5f, r.y + r.height * 0.75f}};
  for (const Color& base : bases)
    for (Vector2 p : samples) {
      const Color bg = backgroundAt(items, e.item, p, base);
      worst = std::min(worst, contrastRatio(over(bg, ink), bg));
    }
  return worst;
}

}  // namespace

float contrastRatio(Color a, Color b) {
  const float la = luminance(a), lb = luminance(b);
  // The 0.05 terms keep black from dividing by zero: white on black gives 1.05 / 0.05 = 21. Taking
  // the larger luminance first makes the argument order irrelevant.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rect textInkRect(const Rect& box, float width, float height, int alignment) {
  // Relies on alignments being numbered row by row. Value 5 is column 2, row 1: ink of 80x20 in a
  // 200x100 box at the origin lands at x 120, y 40, right-aligned and vertically centred.
  const int column = alignment % 3, row = alignment / 3;  // left/centre/right, upper/middle/lower
  return {box.x + (box.width - width) * 0.5f * float(column), box.yMax() - height - (box.height - height) * 0.5f * float(row),
          width, height};
}

std::string objectPath(const GameObject& object) {
  std::string path;
  // Climbs from the object to the root, putting each name in front of what is already there.
  for (const Transform* t = &object.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

std::vector<LayoutProblem> checkLayout(const World& world, const LayoutCheckOptions& options) {
  const std::vector<UiDrawItem> items = collectUiDrawList(world);
  std::vector<Element> elements = elementsOf(items);
  markHidden(elements, items, options.tolerance);
  const float tol = options.tolerance;
  const Rect screen{0.f, 0.f, float(Screen::width()), float(Screen::height())};
  std::vector<LayoutProblem> problems;
  auto report = [&](std::string kind, std::string what) { problems.push_back({std::move(kind), std::move(what)}); };
  // The shared area must exceed the tolerance in both directions: with a tolerance of 1, a strip
  // 50 wide and 0.5 high is forgiven.
  auto overlapping = [&](const Rect& a, const Rect& b) {
    const Rect i = intersection(a, b);
    return i.width > tol && i.height > tol;
  };

  for (size_t a = 0; a < elements.size(); ++a) {
    const Element& e = elements[a];
    if (e.hidden) continue;
    // Starting after `a` reports each pair once.
    for (size_t b = a + 1; b < elements.size(); ++b) {
      const Element& f = elements[b];
      if (f.hidden || related(*e.object, *f.object) || !overlapping(e.rect, f.rect)) continue;
      const Rect i = intersection(e.rect, f.rect);
      report("overlap", fmt::format("{} and {} overlap by {:.0f}x{:.0f} px", describe(e), describe(f), i.width, i.height));
    }
    // Covers that belong to a widget are left to the pair check above. The search stops at the
    // first cover, so an element gets at most one such report.
    for (size_t j = e.item + 1; j < items.size(); ++j) {
      const UiDrawItem& cover = items[j];
      if (!opaqueCover(cover) || related(*cover.object, *e.object) || cover.object->getComponent<Selectable>()) continue;
      if (overlapping(cover.rect, e.rect)) {
        report("covered", fmt::format("{} is partly hidden under {}", describe(e), objectPath(*cover.object)));
        break;
      }
    }
    // A panel, card or plate that is not its own: lying wholly on one is meant, lying across its
    // edge is not.
    for (size_t j = 0; j < items.size(); ++j) {
      const UiDrawItem& surface = items[j];
      const UiRole role = UiStyle::roleOf(*surface.object);
      if (role == UiRole::Screen || !isSurfaceRole(role) || !dynamic_cast<const Image*>(surface.graphic)) continue;
      if (surface.color.a < 0.05f || related(*surface.object, *e.object) || !overlapping(surface.rect, e.rect) ||
          contains(surface.rect, e.rect, tol))
        continue;
      if (surface.object->getComponent<Selectable>()) continue;  // widgets: the overlap check above
      if (backdropBetween(items, j, e.item)) continue;            // a popup over a dimmed screen
      report("straddles", fmt::format("{} lies across the edge of {}", describe(e), objectPath(*surface.object)));
    }
    // An area without an owner exempts nobody.
    for (const ReservedArea& area : options.reserved)
      if (!(area.owner && isAncestorOrSelf(*area.owner, *e.object)) && overlapping(area.rect, e.rect))
        report("reserved", fmt::format("{} lies under the {}", describe(e), area.name));
    if (!contains(screen, e.rect, tol))
      report("offscreen", fmt::format("{} reaches past the screen's edge ({:.0f},{:.0f} {:.0f}x{:.0f} on {:.0f}x{:.0f})",
                                      describe(e), e.rect.x, e.rect.y, e.rect.width, e.rect.height, screen.width,
                                      screen.height));
    if (!e.text) continue;
    // Compares the measured block with the text's own box, whereas the checks above use the ink
    // rectangle.
    if (e.block.width > e.box.width + tol || e.block.height > e.box.height + tol)
      report("overflow", fmt::format("{} needs {:.0f}x{:.0f} px in a box of {:.0f}x{:.0f}", describe(e), e.block.width,
                                     e.block.height, e.box.width, e.box.height));
    const Selectable* owner = owningSelectable(*e.object);
    // This skips the rest of the loop body, so a check that should also apply to disabled widgets
    // has to stand above it.
    if (owner && !owner->isInteractable()) continue;
    if (const float c = worstContrast(e, items, options.worldColors); c < options.minContrast)
      report("contrast", fmt::format("{} has a contrast of {:.2f}:1 with what lies under it", describe(e), c));
  }
  return problems;
}

}  // namespace qz
