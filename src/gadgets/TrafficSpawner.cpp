/*
 * Builds a set of traffic cars from templates and hands each a lane and a starting distance, after
 * which the cars drive themselves. Each call to SetCount destroys the earlier cars and starts
 * afresh, so `cars` holds the current set.
 */
#include "gadgets/TrafficSpawner.h"

#include <algorithm>
#include <string>

#include "gadgets/SimpleTrafficCar.h"
#include "gadgets/traffic_route.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {

QZ_DESCRIBE(TrafficSpawner) { TrafficSpawner::describe(t); }

void TrafficSpawner::describe(TypeBuilder<TrafficSpawner>& t) {
  t.field("carTemplates", &TrafficSpawner::carTemplates);
  t.field("routes", &TrafficSpawner::routes);
  t.field("count", &TrafficSpawner::count);
  t.field("speed", &TrafficSpawner::speed);
  t.field("cars", &TrafficSpawner::cars);
  t.method("SetCount", &TrafficSpawner::SetCount);
}

void TrafficSpawner::start() { SetCount(count); }

void TrafficSpawner::SetCount(int n) {
  for (Ref<SimpleTrafficCar>& car : cars)
    if (SimpleTrafficCar* c = car.get()) world().destroy(&c->gameObject());
  cars.clear();
  count = std::max(0, n);
  // Null entries go first because the loop below dereferences whichever template its index lands
  // on.
  std::erase(carTemplates, nullptr);
  if (carTemplates.empty() || count == 0) return;

  struct Lane {
    WaypointContainer* route;
    float length;
  };
  std::vector<Lane> lanes;
  for (const Ref<WaypointContainer>& r : routes) {
    if (WaypointContainer* route = r.get()) {
      // Built just to check the route and measure it; placeOnRoute makes the car build its own
      // lane.
      const TrafficLane lane(route->points(), route->closed);
      if (lane.valid())
        lanes.push_back({route, lane.length()});
      else
        Log::warning("TrafficSpawner {}: route {} has fewer than two points; no cars on it", gameObject().name(),
                     route->gameObject().name());
    }
  }
  if (lanes.empty()) {
    Log::warning("TrafficSpawner {}: no route to drive; no traffic", gameObject().name());
    return;
  }
  for (int i = 0; i < count; ++i) {
    const Lane& lane = lanes[size_t(i) % lanes.size()];
    // The remainder goes to the first lanes: 8 cars on 3 lanes are shared out as 3, 3 and 2.
    const int onLane = count / int(lanes.size()) + (int(size_t(i) % lanes.size()) < count % int(lanes.size()) ? 1 : 0);
    // The car's place within its lane. Of 8 cars on 3 lanes, car 7 is on lane 1 with k = 2, so it
    // starts at two thirds of that lane's length.
    const int k = i / int(lanes.size());
    GameObject* o = world().instantiate(*carTemplates[size_t(i) % carTemplates.size()], &transform());
    o->setName("Car_" + std::to_string(i));
    auto* car = o->getComponent<SimpleTrafficCar>();
    if (!car) {
      Log::warning("TrafficSpawner {}: the car template has no SimpleTrafficCar; no traffic", gameObject().name());
      // This copy is not in `cars` yet, so a later SetCount would not remove it.
      world().destroy(o);
      return;
    }
    car->speed = speed;
    car->placeOnRoute(lane.route, lane.length * float(k) / float(onLane));
    cars.emplace_back(car);
  }
}

}  // namespace qz
