#pragma once
// Flat pictures and labels in the plane of the 2D physics (world x and y, as seen along +Z), and
// the UI element that shows them. A PlaneView shows the part of the plane around its target
// object: the target's world position sits at the middle of the view's rectangle, `extent`
// plane units span its shorter side, and every active PlaneSprite and PlaneText at or below the
// target is drawn with its object's world position, z rotation and scale, over the view's own
// graphics and under the elements after it. Lower sortingOrder draws first, then tree order.
// So a turning wheel, its lights and the pointer its pegs strike are ordinary objects, moved by
// transforms and 2D physics, and still drawn inside a popup. The layout check leaves what a view
// shows to the view: it judges the widgets around it.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace qz {

template <typename T>
class TypeBuilder;

enum class PlaneShape {
  Rectangle,  // `size` across, centred on the origin
  Ellipse,    // likewise
  Wedge,      // a pie slice of radius size.y and `wedgeAngle` degrees, apex at the origin, centred on +y
  Polygon,    // `points` (convex, in order)
};
QZ_ENUM(PlaneShape, "Rectangle", "Ellipse", "Wedge", "Polygon");

// A flat picture: its sprite's colour tinted by `color`, in the given shape.
class PlaneSprite : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color = Color::white();
  PlaneShape shape = PlaneShape::Rectangle;
  Vector2 size{1.f, 1.f};
  float wedgeAngle = 30.f;
  std::vector<Vector2> points;
  int sortingOrder = 0;

  // The outline in the object's local units (a convex polygon, in order).
  std::vector<Vector2> outline() const;
  Color drawColor() const { return sprite ? color * sprite->color : color; }

  static void describe(TypeBuilder<PlaneSprite>& t);
};

// A label: `characterSize` plane units tall per line, placed at its object's origin by
// `alignment` and turned with the object.
class PlaneText : public Component {
 public:
  std::string text;
  float characterSize = 0.1f;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  int sortingOrder = 0;

  static void describe(TypeBuilder<PlaneText>& t);
};

// A graphic of the widget tree: its colour (and its panel's opacity) tints everything it shows.
// It takes no pointer unless asked.
class PlaneView : public Graphic {
 public:
  PlaneView() { raycastTarget = false; }

  Ref<GameObject> target;  // none: the view's own object
  float extent = 2.f;

  static void describe(TypeBuilder<PlaneView>& t);
};

// What a view draws, in order, in screen pixels (y up), for a view whose rectangle is `screen`.
struct PlaneDrawItem {
  const Component* source = nullptr;  // the PlaneSprite or PlaneText
  std::vector<Vector2> polygon;       // sprites: the outline on the screen
  std::string text;                   // texts
  Vector2 position{};                 // texts: where the object's origin is
  float pixelHeight = 0.f;            // texts: one line's height
  float angle = 0.f;                  // texts: degrees, counter-clockwise
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color color;
};
std::vector<PlaneDrawItem> planeDrawList(const PlaneView& view, const Rect& screen);

// Where a plane point appears in a view whose rectangle is `screen`.
Vector2 planeToScreen(const PlaneView& view, const Rect& screen, Vector2 planePoint);

}  // namespace qz
