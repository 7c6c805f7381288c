/*
 * Checks the tag of whatever hits this object, testing for null first because the collision's
 * object pointer may be empty; the result isn't stored or passed on.
 */
#include "drift/WrongDiretion.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collision.h"

namespace qz {

QZ_DESCRIBE(WrongDiretion) { WrongDiretion::describe(t); }

void WrongDiretion::describe(TypeBuilder<WrongDiretion>&) {}

void WrongDiretion::onCollisionEnter(const Collision& collision) {
  [[maybe_unused]] const bool player = collision.gameObject && collision.gameObject->compareTag("Player");
}

}  // namespace qz
