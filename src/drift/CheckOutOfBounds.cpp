#include "drift/CheckOutOfBounds.h"

#include "core/pref_keys.h"
#include "drift/achievements.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace qz {

QZ_DESCRIBE(CheckOutOfBounds) { CheckOutOfBounds::describe(t); }

void CheckOutOfBounds::describe(TypeBuilder<CheckOutOfBounds>& t) { t.field("reposition", &CheckOutOfBounds::reposition); }

void CheckOutOfBounds::onTriggerEnter(Collider& other) {
  // The car's own root: the scenes group cars under containers, so the first object up the
  // hierarchy that is tagged as the player's, not the top of the scene tree.
  Transform* t = &other.gameObject().transform();
  while (t && !t->gameObject().compareTag("Player")) t = t->parent();
  if (!t) return;
  GameObject& root = t->gameObject();
  drift::grantAchievement(keys::kBrokeTheGame);
  if (!reposition) return;
  if (Rigidbody* body = root.getComponent<Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

}  // namespace qz
