#pragma once
// Gives a widget its look from the theme: the role's fill for its image, the role's type size
// and the text colour of the surface around it for its text and icon. Applied when the object
// first becomes active; game code may still recolour the widget later (a red timer, a lamp).
#include "platform/engine/component.h"
#include "platform/ui/theme.h"

namespace qz {

class UiStyle : public Component {
 public:
  UiRole role = UiRole::None;

  void awake() override { apply(); }
  // Sets the colours and sizes of the graphics on this object from the theme.
  void apply();

  // The role of the nearest surface at or above the object (None outside any).
  static UiRole surfaceAround(const GameObject& object);
  // The role on the object itself (None without a UiStyle).
  static UiRole roleOf(const GameObject& object);
};

}  // namespace qz
