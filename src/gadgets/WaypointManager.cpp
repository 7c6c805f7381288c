/*
 * Keeps one passed flag per gate and completes the lap when the start/finish gate is entered with
 * the others flagged. start collects the gates and hides the start/finish one; each gate then
 * reports through WaypointPassed.
 */
#include "gadgets/WaypointManager.h"

#include "core/set_active.h"
#include "gadgets/Waypoint.h"
#include "platform/engine/game_object.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(WaypointManager) { WaypointManager::describe(t); }

void WaypointManager::describe(TypeBuilder<WaypointManager>& t) {
  t.field("startFinishWaypoint", &WaypointManager::startFinishWaypoint).required();
  t.field("waypoints", &WaypointManager::waypoints);
  t.field("waypointIDs", &WaypointManager::waypointIDs);
  t.method("LapCompleted", &WaypointManager::LapCompleted);
}

void WaypointManager::start() {
  waypoints.clear();
  for (Waypoint* wp : gameObject().getComponentsInChildren<Waypoint>()) waypoints.emplace_back(wp);
  // Flags match `waypoints` by index, so the two lists have to be rebuilt together.
  waypointIDs.assign(waypoints.size(), 0);
  setActive(startFinishWaypoint, false);
}

void WaypointManager::WaypointPassed(Waypoint* wp) {
  for (size_t i = 0; i < waypoints.size(); ++i)
    if (waypoints[i].get() == wp) {
      // Passing the same gate again just sets the flag again.
      waypointIDs[i] = 1;
      break;
    }
  setActive(startFinishWaypoint, true);
  // A lap is the whole course: cutting back to the gate after one waypoint does not count.
  if (wp == startFinishWaypoint.get() && allWaypointsPassed()) LapCompleted();
}

// The start/finish gate's own flag is ignored: with gates A, B and the finish, flags on A and B
// are enough.
bool WaypointManager::allWaypointsPassed() const {
  for (size_t i = 0; i < waypoints.size(); ++i)
    if (waypoints[i].get() != startFinishWaypoint.get() && waypointIDs[i] == 0) return false;
  return true;
}

void WaypointManager::LapCompleted() {
  Log::debug("LapCompleted");
  gameObject().setActive(false);
}

}  // namespace qz
