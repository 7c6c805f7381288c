#pragma once
// A route for the AI driver: its waypoints in driving order, either listed or (when the list is
// empty) the container's children in hierarchy order. A closed route joins the last waypoint
// back to the first and is driven in laps; an open one ends at its last waypoint.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace qz {

class WaypointContainer : public Component {
 public:
  std::vector<Ref<GameObject>> waypoints;
  bool closed = true;

  // World positions in driving order (missing entries are skipped).
  std::vector<Vector3> points() const;
  int count() const { return int(points().size()); }
  // Index of the waypoint nearest to `position` (-1 for an empty route).
  int nearest(const Vector3& position) const;
  // The waypoint after `index`: wraps on a closed route, -1 past the end of an open one.
  int next(int index) const;
};

}  // namespace qz
