#pragma once
// Shows or hides what a scene reference names. Scene files may leave such references empty,
// and showing or hiding a missing object does nothing.
#include <concepts>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace qz {

inline void setActive(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.get()) o->setActive(on);
}

// A widget or other component: its object is shown or hidden.
template <std::derived_from<Component> C>
void setActive(const Ref<C>& component, bool on) {
  if (C* c = component.get()) c->gameObject().setActive(on);
}

}  // namespace qz
