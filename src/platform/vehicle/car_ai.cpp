#include "platform/vehicle/car_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/reflect/reflect.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {

namespace {
constexpr float kKmhToMs = 1.f / 3.6f;

Vector3 flat(Vector3 v) { return {v.x, 0.f, v.z}; }
}  // namespace

void CarAI::describe(TypeBuilder<CarAI>& t) {
  t.field("waypointsContainer", &CarAI::waypointsContainer);
  t.field("targetSpeed", &CarAI::targetSpeed);
  t.field("minimumCornerSpeed", &CarAI::minimumCornerSpeed);
  t.field("nextWaypointDistance", &CarAI::nextWaypointDistance);
  t.field("brakingDeceleration", &CarAI::brakingDeceleration);
  t.field("cornersAhead", &CarAI::cornersAhead);
}
QZ_DESCRIBE(CarAI) { CarAI::describe(t); }

void CarAI::setWaypointContainer(WaypointContainer* container) {
  waypointsContainer = container;
  startedWith_.reset();  // the next step starts the route afresh
}

void CarAI::restart(const Car& car) {
  startedWith_ = waypointsContainer;
  points_ = waypointsContainer ? waypointsContainer->points() : std::vector<Vector3>{};
  waypointsPassed = 0;
  lap = 0;
  finished = false;
  currentWaypoint = 0;
  if (points_.empty() || !waypointsContainer->closed) return;
  // On a loop, join at the nearest waypoint that lies ahead (else simply the nearest).
  const Transform& t = car.transform();
  float best = -1.f;
  for (int i = 0; i < int(points_.size()); ++i) {
    const Vector3 local = t.inverseTransformPoint(points_[size_t(i)]);
    const float d = flat(points_[size_t(i)] - t.position()).magnitude();
    const float score = local.z > 0.f ? d : d + 1e6f;
    if (best < 0.f || score < best) {
      best = score;
      currentWaypoint = i;
    }
  }
}

// The speed (km/h) to be down to when reaching waypoint `index`: lower the sharper the turn there.
float CarAI::cornerSpeed(int index) const {
  const int n = int(points_.size());
  const bool closed = waypointsContainer && waypointsContainer->closed;
  if (index < 0 || index >= n) return minimumCornerSpeed;
  const int prev = index > 0 ? index - 1 : (closed ? n - 1 : -1);
  const int next = index + 1 < n ? index + 1 : (closed ? 0 : -1);
  if (next < 0) return closed ? targetSpeed : 0.f;  // the end of an open route: stop there
  if (prev < 0) return targetSpeed;
  const Vector3 in = flat(points_[size_t(index)] - points_[size_t(prev)]);
  const Vector3 out = flat(points_[size_t(next)] - points_[size_t(index)]);
  if (in.sqrMagnitude() < 1e-6f || out.sqrMagnitude() < 1e-6f) return targetSpeed;
  const float turn = Vector3::angle(in, out);  // 0 straight on, 180 turning back
  return Mathf::lerp(targetSpeed, minimumCornerSpeed, Mathf::clamp01(turn / 90.f));
}

CarInputs CarAI::drive(const Car& car) {
  CarInputs in;
  if (waypointsContainer.get() != startedWith_.get() || !startedWith_) restart(car);
  const int n = int(points_.size());
  auto stop = [&car, this] {
    // Nowhere (more) to go: come to a stop and hold there. The pedal would select reverse at a
    // standstill, so the hand brake holds the car there.
    CarInputs s;
    s.brake = car.speed > 5.f ? 1.f : 0.f;
    s.handbrake = car.speed <= 5.f;
    desiredSpeed = 0.f;
    return s;
  };
  if (n == 0 || finished) return stop();

  const Transform& t = car.transform();
  const Vector3 position = t.position();
  const bool closed = waypointsContainer->closed;

  // Reached (or just passed beside) the current waypoint: go for the next one.
  for (int guard = 0; guard < n; ++guard) {
    const Vector3 target = points_[size_t(currentWaypoint)];
    const float d = flat(target - position).magnitude();
    const bool behind = t.inverseTransformPoint(target).z < 0.f && d < nextWaypointDistance * 2.f;
    if (d > nextWaypointDistance && !behind) break;
    ++waypointsPassed;
    const int next = currentWaypoint + 1;
    if (next < n) {
      currentWaypoint = next;
    } else if (closed) {
      currentWaypoint = 0;
      ++lap;
    } else {
      finished = true;
      return stop();
    }
  }

  // Steer for the waypoint.
  const Vector3 target = points_[size_t(currentWaypoint)];
  const Vector3 toTarget = flat(target - position);
  const float heading = Vector3::signedAngle(flat(t.forward()), toTarget, Vector3::up());
  const float lock = std::max(1.f, car.currentSteerAngle());
  in.steer = Mathf::clamp(heading / lock, -1.f, 1.f);

  // Plan the speed: slow enough now to brake down to each coming corner's speed in time.
  const float cap = std::min(targetSpeed, car.maxSpeed);
  float wanted = cap;
  float distance = toTarget.magnitude();
  int index = currentWaypoint;
  for (int k = 0; k < std::max(1, cornersAhead) && index >= 0; ++k) {
    const float corner = std::min(cap, cornerSpeed(index)) * kKmhToMs;
    const float reachable = std::sqrt(corner * corner + 2.f * brakingDeceleration * std::max(0.f, distance));
    wanted = std::min(wanted, reachable / kKmhToMs);
    const int next = index + 1 < n ? index + 1 : (closed ? 0 : -1);
    if (next >= 0) distance += flat(points_[size_t(next)] - points_[size_t(index)]).magnitude();
    index = next;
  }
  // Sharp heading errors need a slower approach whatever the plan says.
  wanted = std::min(wanted, Mathf::lerp(cap, minimumCornerSpeed, Mathf::clamp01(std::fabs(heading) / 60.f)));
  desiredSpeed = wanted;

  const float speed = car.speed;
  if (car.direction < 0) {
    in.throttle = 1.f;  // selects drive again
  } else if (speed > wanted + 3.f) {
    // Braking at a standstill would select reverse, so only while moving.
    in.brake = speed > 5.f ? Mathf::clamp((speed - wanted) / 15.f, 0.2f, 1.f) : 0.f;
  } else {
    in.throttle = Mathf::clamp((wanted - speed) / 10.f, 0.f, 1.f);
  }
  return in;
}

}  // namespace qz
