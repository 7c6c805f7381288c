#pragma once
// The AI driver: drives its car along a WaypointContainer while it is enabled. It steers for
// the current waypoint, takes the next one once within reach, and plans its speed so that it
// can slow down to a safe speed before each of the next corners. A closed route is driven in
// laps; at the end of an open route the car is brought to a stop.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/vehicle/car_inputs.h"

namespace qz {

class Car;
class WaypointContainer;
template <typename T>
class TypeBuilder;

class CarAI : public Component {
 public:
  // ---- scene ----
  Ref<WaypointContainer> waypointsContainer;
  float targetSpeed = 80.f;        // km/h on the straights (never more than the car's top speed)
  float minimumCornerSpeed = 30.f; // km/h through a hairpin
  float nextWaypointDistance = 6.f; // metres: a waypoint this close counts as reached
  float brakingDeceleration = 5.f;  // m/s² the planner counts on when slowing for a corner
  int cornersAhead = 3;             // how many coming corners the speed plan looks at

  // ---- state ----
  int currentWaypoint = 0;
  int waypointsPassed = 0;  // since the route was set
  int lap = 0;              // completed laps of a closed route
  bool finished = false;    // reached the end of an open route
  float desiredSpeed = 0.f; // km/h, what the planner wants now

  // Starts the route afresh: a closed route from the waypoint nearest ahead, an open one from
  // its first waypoint. Setting the field directly does the same at the next step.
  void setWaypointContainer(WaypointContainer* container);

  // One step of driving (the car calls this while the AI is enabled).
  CarInputs drive(const Car& car);

  static void describe(TypeBuilder<CarAI>& t);

 private:
  void restart(const Car& car);
  float cornerSpeed(int index) const;

  Ref<WaypointContainer> startedWith_;
  std::vector<Vector3> points_;
};

}  // namespace qz
