#pragma once
// A push button: onClick runs the scene-configured calls, then the listeners added by code.
#include "platform/engine/callback_list.h"
#include "platform/ui/selectable.h"

namespace qz {

class Button : public Selectable {
 public:
  CallbackList onClick;

  // Runs onClick when the button is interactable (see Selectable); true when it ran.
  bool click();

  void pointerClicked() override { click(); }
};

}  // namespace qz
