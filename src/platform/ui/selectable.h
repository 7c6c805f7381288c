#pragma once
// Base of the widgets the player operates (buttons, toggles, sliders, scroll bars, text
// inputs). A widget responds only while it is interactable, active and enabled, and no panel
// group above it turns interaction off.
#include <string>

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace qz {

template <typename T>
class TypeBuilder;

class Selectable : public Component {
 public:
  bool interactable = true;

  bool isInteractable() const { return whyNotInteractable().empty(); }
  // Empty when the widget responds, else why not ("is inactive", "is not interactable", ...).
  std::string whyNotInteractable() const;

  // Pointer dispatch (screen positions in pixels). Called only while interactable.
  virtual void pointerPressed(Vector2 /*position*/) {}
  virtual void pointerDragged(Vector2 /*position*/) {}
  virtual void pointerClicked() {}

  template <typename T>
  static void describeSelectable(TypeBuilder<T>& t) {
    t.field("interactable", &Selectable::interactable);
  }
};

}  // namespace qz
