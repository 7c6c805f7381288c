/*
 * Turns trigger contacts into scene-wide events. A collider counts when a drift scorer sits on it
 * or on one of its parents.
 */
#include "drift/NoDriftZone.h"

#include "drift/PlayerManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(NoDriftZone) { NoDriftZone::describe(t); }

void NoDriftZone::describe(TypeBuilder<NoDriftZone>& t) {
  t.field("player", &NoDriftZone::player);
  t.field("inZone", &NoDriftZone::inZone);
  t.field("speedLimit", &NoDriftZone::speedLimit);
  t.field("playerSpeed", &NoDriftZone::playerSpeed);
}

void NoDriftZone::onTriggerEnter(Collider& other) {
  player = other.gameObject().getComponentInParent<PlayerManager>();
  if (!player) return;
  inZone = true;
  OnSpeedLimitEntered.raise(player.get(), speedLimit);
}

void NoDriftZone::onTriggerExit(Collider&) {
  // The exit event is raised only if a scorer was recorded, and before the reference is dropped.
  if (PlayerManager* p = player.get()) {
    OnSpeedLimitExited.raise(p);
    player.reset();
  }
  inZone = false;
}

}  // namespace qz
