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
  GameObject& root = other.gameObject().transform().root().gameObject();
  if (!root.compareTag("Player")) return;
  drift::grantAchievement(keys::kBrokeTheGame);
  if (!reposition) return;
  if (Rigidbody* body = root.getComponent<Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

}  // namespace qz
