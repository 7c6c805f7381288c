#pragma once
// A lap course: its Waypoint gates below it and the start/finish gate among them. The
// start/finish gate shows once the player's car has passed a waypoint; passing it after every
// other waypoint completes the lap and switches the whole course off.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class Waypoint;

class WaypointManager : public Component {
 public:
  Ref<Waypoint> startFinishWaypoint;
  std::vector<Ref<Waypoint>> waypoints;  // collected before the first frame
  std::vector<int> waypointIDs;          // 1 where that waypoint has been passed

  void start() override;

  void WaypointPassed(Waypoint* wp);
  void LapCompleted();
  // Every waypoint but the start/finish gate has been passed.
  bool allWaypointsPassed() const;

  static void describe(TypeBuilder<WaypointManager>& t);
};

}  // namespace qz
