#pragma once
// What UI elements draw: a tint and whether the pointer can hit the element. Images and text
// are graphics; only graphics take the pointer, which then goes to the nearest selectable
// widget at or above the graphic's object.
#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace qz {

template <typename T>
class TypeBuilder;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The fields every graphic shares, for the describe blocks of its subclasses.
  template <typename T>
  static void describeGraphic(TypeBuilder<T>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace qz
