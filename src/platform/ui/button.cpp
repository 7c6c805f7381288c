/*
 * Exposes the button's click list and click method to reflection, and runs the list only when the
 * button is interactable.
 */
#include "platform/ui/button.h"

#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(Button) {
  Selectable::describeSelectable(t);
  t.field("onClick", &Button::onClick);
  t.method("click", &Button::click);
}

bool Button::click() {
  if (!isInteractable()) return false;
  onClick.invoke();
  return true;
}

}  // namespace qz
