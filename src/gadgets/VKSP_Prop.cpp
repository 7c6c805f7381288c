/*
 * Puts the object's rigid body, if it has one, to sleep whenever the component is enabled.
 */
#include "gadgets/VKSP_Prop.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"

namespace qz {

QZ_DESCRIBE(VKSP_Prop) { VKSP_Prop::describe(t); }

void VKSP_Prop::describe(TypeBuilder<VKSP_Prop>&) {}

void VKSP_Prop::onEnable() {
  if (auto* body = getComponent<Rigidbody>()) body->sleep();
}

}  // namespace qz
