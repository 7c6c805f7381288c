#pragma once
// Whether a screen reads at a glance, judged on what the widget tree draws (ui_draw_list.h) with
// the window's own font metrics. Problems found:
// - overlap: two things a player needs (a widget, a text, an icon) lie over each other, unless
//   one belongs to the other (a button's own label, a panel's own children over its fill);
//   whatever a backdrop or an opaque picture hides completely is out of play;
// - covered: a stranger's opaque picture hides part of one;
// - straddles: one lies across the edge of a stranger's panel, card or plate (wholly on it is
//   meant: a label on a card that is its sibling);
// - reserved: one lies under an advert or the map;
// - offscreen: one reaches past the edge of the screen;
// - overflow: a text needs more room than its box;
// - contrast: a text against what lies under it is below the minimum ratio (texts of widgets
//   that cannot be used just now are not judged, as they are not meant to be read as active).
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace qz {

class GameObject;
class World;

struct ReservedArea {
  std::string name;                  // "banner advert", "map"
  Rect rect;                         // screen pixels, y up
  const GameObject* owner = nullptr;  // what may lie there (the map's own widgets)
};

struct LayoutCheckOptions {
  std::vector<ReservedArea> reserved;
  // What may show through where the widget tree leaves the screen open (the 3D view): a text
  // there must read against each of these.
  std::vector<Color> worldColors{Color::black(), Color::white()};
  float minContrast = 4.5f;
  float tolerance = 1.f;  // pixels of touching edges forgiven
};

struct LayoutProblem {
  std::string kind;  // overlap, covered, straddles, reserved, offscreen, overflow, contrast
  std::string what;  // names the objects, their texts and the measure
};

std::vector<LayoutProblem> checkLayout(const World& world, const LayoutCheckOptions& options = {});

// The contrast ratio of two opaque colours (1 to 21), as the usual readability guidance defines it.
float contrastRatio(Color a, Color b);
// The ink of a text: where its lines sit in its box (screen space, y up).
Rect textInkRect(const Rect& box, float width, float height, int alignment);
// "/Canvas/Menu/Play".
std::string objectPath(const GameObject& object);

}  // namespace qz
