/*
 * Forwards a trigger entry by an object tagged Player to the WaypointManager that governs this
 * gate, and keeps a race-start subscription from enable to disable.
 */
#include "gadgets/Waypoint.h"

#include "gadgets/WaypointManager.h"
#include "level/switch/GameplayManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace qz {

QZ_DESCRIBE(Waypoint) { Waypoint::describe(t); }

void Waypoint::describe(TypeBuilder<Waypoint>& t) {
  t.method("GameplayManager_OnPlayerSpawned", &Waypoint::GameplayManager_OnPlayerSpawned);
}

void Waypoint::onEnable() {
  // Captures a Ref instead of a raw pointer, so a call after the gate has gone finds null and does
  // nothing.
  raceStarted_ = GameplayManager::OnRaceStarted.subscribe([self = Ref<Waypoint>(this)] {
    if (Waypoint* w = self.get()) w->GameplayManager_OnPlayerSpawned();
  });
}

void Waypoint::onDisable() { GameplayManager::OnRaceStarted.unsubscribe(raceStarted_); }

void Waypoint::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (auto* course = getComponentInParent<WaypointManager>()) course->WaypointPassed(this);
}

}  // namespace qz
