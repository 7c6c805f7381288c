/*
 * Moves a car each frame, either by advancing a distance along a cached lane and standing the car
 * there, or by pushing it along its own forward axis when it has no usable lane. A trigger contact
 * sends the car back to a spot tested against the other enabled cars, which are found through one
 * shared list filled on enable and emptied on disable.
 */
#include "gadgets/SimpleTrafficCar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {

QZ_DESCRIBE(SimpleTrafficCar) { SimpleTrafficCar::describe(t); }

void SimpleTrafficCar::describe(TypeBuilder<SimpleTrafficCar>& t) {
  t.field("spawnPoint", &SimpleTrafficCar::spawnPoint);
  t.field("speed", &SimpleTrafficCar::speed);
  t.field("wheels", &SimpleTrafficCar::wheels);
  t.field("route", &SimpleTrafficCar::route);
  t.field("jumpBacks", &SimpleTrafficCar::jumpBacks);
}

namespace {

constexpr float kWorldEdgeX = 1000.f;
constexpr float kJumpBackMin = 150.f, kJumpBackMax = 250.f;
constexpr float kCarGap = 12.f;  // metres kept between a car that jumps back and the others

// Holds raw pointers, so a car has to leave the list in onDisable before it goes away.
std::vector<SimpleTrafficCar*>& liveCars() {
  static std::vector<SimpleTrafficCar*> cars;
  return cars;
}

}  // namespace

void SimpleTrafficCar::onEnable() { liveCars().push_back(this); }

void SimpleTrafficCar::onDisable() { std::erase(liveCars(), this); }

void SimpleTrafficCar::start() {
  spawnPoint = transform().position();
  if (!onLane()) takeLane();
}

// `laneOf_` is recorded even for a route too short to use, so update does not rebuild the lane and
// warn again on each frame.
void SimpleTrafficCar::takeLane() {
  laneOf_ = route.get();
  lane_ = {};
  if (!laneOf_) return;
  lane_ = TrafficLane(laneOf_->points(), laneOf_->closed);
  if (!lane_.valid()) {
    Log::warning("SimpleTrafficCar {}: its route has fewer than two points; it drives straight on",
                 gameObject().name());
    return;
  }
  along_ = lane_.project(transform().position());
  standOnLane();
}

void SimpleTrafficCar::placeOnRoute(WaypointContainer* lane, float along) {
  route = lane;
  takeLane();
  if (!onLane()) return;
  along_ = lane_.wrap(along);
  standOnLane();
}

void SimpleTrafficCar::standOnLane() {
  const Vector3 heading = lane_.headingAt(along_);
  transform().setPositionAndRotation(lane_.pointAt(along_), Quaternion::lookRotation(heading));
}

void SimpleTrafficCar::update() {
  const float dt = world().deltaTime();
  if (route.get() != laneOf_) takeLane();
  if (onLane()) {
    along_ = lane_.wrap(along_ + speed * dt);
    standOnLane();
  } else {
    transform().setPosition(transform().position() + transform().forward() * (speed * dt));
  }
  // The wheels turn by 50 per metre: at speed 12 and a 0.02 s frame the car covers 0.24 m and each
  // wheel turns by 12.
  for (const Ref<GameObject>& wheel : wheels)
    if (GameObject* w = wheel.get()) w->transform().rotate({speed * dt * 50.f, 0.f, 0.f});
  Vector3 p = transform().position();
  // `along_` is left alone here, so a car on a lane goes on advancing while held and leaves the
  // edge once its lane does.
  if (p.x > kWorldEdgeX) {
    p.x = kWorldEdgeX;
    transform().setPosition(p);
  }
}

void SimpleTrafficCar::onTriggerEnter(Collider&) { startRoutine(ReEnable(2.f)); }

Routine SimpleTrafficCar::ReEnable(float delay) {
  // Searched before the car moves, since the candidate places are measured back from where it is
  // now.
  const float back = landingClearOfOthers(Random::range(kJumpBackMin, kJumpBackMax));
  ++jumpBacks;
  if (onLane()) {
    along_ = lane_.wrap(along_ - back);
    standOnLane();
  } else {
    transform().setPosition(transform().position() - transform().forward() * back);
  }
  co_await WaitSeconds{delay};
}

// The first distance from `back` on (in steps, wrapping within the jump-back range) that lands
// the car clear of the others on its way, so cars never end up inside one another; `back` itself
// when there is no such place.
float SimpleTrafficCar::landingClearOfOthers(float back) const {
  const Vector3 forward = transform().forward(), here = transform().position();
  auto clear = [&](float d) {
    for (const SimpleTrafficCar* other : liveCars()) {
      if (other == this) continue;
      float gap;
      if (onLane()) {
        if (other->laneOf_ != laneOf_ || !other->onLane()) continue;
        gap = std::fabs(lane_.wrap(along_ - d) - other->along_);
        // The shorter way round counts: on a 400 m lane, places 5 and 395 are 390 m apart one way
        // but 10 m the other, which is too close.
        gap = std::min(gap, lane_.length() - gap);
      } else {
        gap = Vector3::distance(here - forward * d, other->transform().position());
      }
      if (gap < kCarGap) return false;
    }
    return true;
  };
  const float range = kJumpBackMax - kJumpBackMin;
  // Steps of 6 m through the 100 m range, so at most 17 tries. From 240 they run 240, 246, then
  // 152, because 90 + 12 passes 100 and wraps to 2.
  for (float step = 0.f; step < range; step += kCarGap / 2.f) {
    const float d = kJumpBackMin + std::fmod(back - kJumpBackMin + step, range);
    if (clear(d)) return d;
  }
  return back;
}

}  // namespace qz
