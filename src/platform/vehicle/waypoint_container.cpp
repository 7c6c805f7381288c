/*
 * Answers route questions for a driver: where the waypoints are, which is nearest and which
 * follows. Both nearest and next build on points(), so their indices count its result, not the
 * waypoints list, which may hold missing entries.
 */
#include "platform/vehicle/waypoint_container.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(WaypointContainer) {
  t.field("waypoints", &WaypointContainer::waypoints);
  t.field("closed", &WaypointContainer::closed);
}

std::vector<Vector3> WaypointContainer::points() const {
  std::vector<Vector3> out;
  if (!waypoints.empty()) {
    for (const auto& w : waypoints)
      if (GameObject* o = w.get()) out.push_back(o->transform().position());
    return out;
  }
  for (const Transform* child : transform().children()) out.push_back(child->position());
  return out;
}

int WaypointContainer::nearest(const Vector3& position) const {
  const std::vector<Vector3> p = points();
  int best = -1;
  float bestDistance = 0.f;
  for (int i = 0; i < int(p.size()); ++i) {
    const float d = (p[size_t(i)] - position).sqrMagnitude();
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// With four points, 2 gives 3, and 3 gives 0 on a closed route or -1 on an open one.
int WaypointContainer::next(int index) const {
  const int n = count();
  if (n == 0) return -1;
  if (index + 1 < n) return index + 1;
  return closed ? 0 : -1;
}

}  // namespace qz
