#pragma once
// A traffic car: drives ahead at a fixed speed with its wheels turning, is held at the world's
// x = 1000 boundary, and jumps 150-250 m back along its way whenever it touches a trigger
// volume, so a stretch of road carries an endless stream of cars. Given a lane (a waypoint
// route) it follows the lane round its corners; without one it drives straight on. It moves on
// a kinematic body, so the player's car hits it as a solid car.
#include <vector>

#include "gadgets/traffic_route.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class WaypointContainer;

class SimpleTrafficCar : public Component {
 public:
  Vector3 spawnPoint;  // where it started
  float speed = 1.f;   // m/s along its own forward axis
  std::vector<Ref<GameObject>> wheels;
  Ref<WaypointContainer> route;  // its lane; may be absent (straight on)
  int jumpBacks = 0;             // since it started

  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  Routine ReEnable(float delay);
  // Puts the car on `lane` at `along` metres, facing along it (the traffic spawner's placing).
  void placeOnRoute(WaypointContainer* lane, float along);
  // Distance along its lane (0 without one), and the lane (null when it drives straight on).
  float alongRoute() const { return along_; }
  const TrafficLane* lane() const { return onLane() ? &lane_ : nullptr; }

  static void describe(TypeBuilder<SimpleTrafficCar>& t);

 private:
  bool onLane() const { return lane_.valid(); }
  void takeLane();
  void standOnLane();
  float landingClearOfOthers(float back) const;

  TrafficLane lane_;
  const WaypointContainer* laneOf_ = nullptr;
  float along_ = 0.f;
};

}  // namespace qz
