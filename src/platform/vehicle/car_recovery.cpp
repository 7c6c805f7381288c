/*
 * Each physics step measures how long the player's car has been over nothing or tipped over, and
 * recovers it once a limit is reached or it has dropped below the roads; a manual reset goes
 * straight to the same recovery. Recovery first asks placeFor for a spot and moves the car only if
 * there is one. The spot is searched from the closest road collider outwards along its long axis.
 * The timers belong to the car in watched_, so another player car starts them from zero.
 */
#include "platform/vehicle/car_recovery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

namespace {
// On its side or roof: the car's up axis this far from vertical, and this slow (km/h).
constexpr float kUpsetUp = 0.35f;
constexpr float kUpsetSpeed = 8.f;
// When the spot is taken (another car, a prop), the next one tried this far along the road (m).
constexpr float kSpotStep = 6.f;
constexpr int kSpotTries = 4;

struct RoadSpot {
  const Collider* road = nullptr;
  Vector3 point{};  // on the road's top surface
  Vector3 along{};  // the road's long axis, flat
  // Starts at infinity so that the first real road beats it, and so that a value still infinite
  // means no road was found.
  float distance = std::numeric_limits<float>::infinity();
};

float flatDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// A coordinate clamped inside [lo, hi] by `inset`, or the middle when the span is narrower.
float inside(float v, float lo, float hi, float inset) {
  // On a road 4 m wide with an inset of 2.5 the two clamp limits would cross, so the middle is
  // used instead.
  if (hi - lo <= 2.f * inset) return 0.5f * (lo + hi);
  return Mathf::clamp(v, lo + inset, hi - inset);
}

RoadSpot nearestOn(const Collider& road, const Vector3& from, float inset) {
  RoadSpot spot;
  spot.road = &road;
  if (road.shape() == ColliderShape::Box) {
    // In the box's own frame, so a turned road is followed along its length.
    const auto& box = static_cast<const BoxCollider&>(road);
    const Transform& t = box.transform();
    const Vector3 scale = t.lossyScale();
    const Vector3 h = box.size * 0.5f;
    const Vector3 q = t.inverseTransformPoint(from);
    // The inset is in metres but q is in the box's local units: at scale 10, 2.5 m becomes 0.25.
    // The floor of 1e-3 avoids dividing by zero on a flattened axis.
    const float insetX = inset / std::max(std::fabs(scale.x), 1e-3f);
    const float insetZ = inset / std::max(std::fabs(scale.z), 1e-3f);
    const Vector3 local{inside(q.x, box.center.x - h.x, box.center.x + h.x, insetX), box.center.y + h.y,
                        inside(q.z, box.center.z - h.z, box.center.z + h.z, insetZ)};
    spot.point = t.transformPoint(local);
    const bool lengthwiseX = std::fabs(box.size.x * scale.x) > std::fabs(box.size.z * scale.z);
    spot.along = lengthwiseX ? t.right() : t.forward();
  } else {
    // Other shapes are treated as their world bounding box, so the point is on top of that box and
    // the road runs along world X or Z.
    const Bounds b = road.bounds();
    const Vector3 lo = b.min(), hi = b.max();
    spot.point = {inside(from.x, lo.x, hi.x, inset), hi.y, inside(from.z, lo.z, hi.z, inset)};
    spot.along = hi.x - lo.x > hi.z - lo.z ? Vector3::right() : Vector3::forward();
  }
  spot.along.y = 0.f;
  // An axis that pointed straight up has nothing left once flattened and cannot be normalized, so
  // world forward stands in.
  spot.along = spot.along.sqrMagnitude() > 1e-6f ? spot.along.normalized() : Vector3::forward();
  // Height is left out, so a car that has fallen far below a road still finds it as near.
  spot.distance = flatDistance(spot.point, from);
  return spot;
}

bool isRoad(const Collider& c, LayerMask roads) {
  return !c.isWheel() && !c.isTrigger && c.isStatic() && c.isActiveAndEnabled() && roads.contains(c.layer());
}

}  // namespace

void CarRecovery::describe(TypeBuilder<CarRecovery>& t) {
  t.field("roadLayers", &CarRecovery::roadLayers);
  t.field("automatic", &CarRecovery::automatic);
  t.field("voidDepth", &CarRecovery::voidDepth);
  t.field("fallDepth", &CarRecovery::fallDepth);
  t.field("lostTime", &CarRecovery::lostTime);
  t.field("upsideDownTime", &CarRecovery::upsideDownTime);
  t.field("edgeInset", &CarRecovery::edgeInset);
  t.field("lift", &CarRecovery::lift);
  t.field("recoveries", &CarRecovery::recoveries);
  t.method("resetPlayerCar", &CarRecovery::resetPlayerCar);
}
QZ_DESCRIBE(CarRecovery) { CarRecovery::describe(t); }

void CarRecovery::fixedUpdate() {
  Car* car = VehicleSceneManager::playerCar();
  const Rigidbody* body = car ? car->rigid.get() : nullptr;
  // A change of car only records the new one in this step; its timing begins with the next. A
  // kinematic body is not timed at all.
  if (!automatic || !car || !body || body->isKinematic() || car != watched_) {
    lostFor_ = upsideDownFor_ = 0.f;
    watched_ = car;
    return;
  }
  const float dt = world().fixedDeltaTime();
  const float lowest = lowestRoad();
  // With no road `lowest` is infinity and any height would compare as below it, hence the isfinite
  // test.
  const bool fellOff = std::isfinite(lowest) && car->transform().position().y < lowest - fallDepth;
  // One step with ground below sets the count back to zero, so the time over the void has to be
  // unbroken.
  lostFor_ = overVoid(*car) ? lostFor_ + dt : 0.f;
  // The y of the up axis is the cosine of the tilt, so 0.35 is passed at about 70 degrees from
  // upright. The speed test leaves a car alone while it is still tumbling or sliding.
  const bool upset = car->transform().up().y < kUpsetUp && car->speed < kUpsetSpeed;
  upsideDownFor_ = upset ? upsideDownFor_ + dt : 0.f;
  if (fellOff || lostFor_ >= lostTime || upsideDownFor_ >= upsideDownTime) recover(*car);
}

bool CarRecovery::resetPlayerCar() {
  Car* car = VehicleSceneManager::playerCar();
  if (!car) {
    Log::warning("CarRecovery: there is no player car to put back");
    return false;
  }
  return recover(*car);
}

bool CarRecovery::recover(Car& car) {
  Vector3 position;
  Quaternion rotation;
  if (!placeFor(car, position, rotation)) {
    Log::warning("CarRecovery: no road on layers {:#x} to put '{}' back on", int(roadLayers), car.gameObject().name());
    return false;
  }
  car.placeAt(position, rotation);
  ++recoveries;
  lostFor_ = upsideDownFor_ = 0.f;
  for (ChaseCamera* cam : world().findObjectsOfType<ChaseCamera>())
    if (cam->target() == &car) cam->snapBehind();
  Log::debug("CarRecovery: '{}' put back on the road at ({:.1f}, {:.1f}, {:.1f})", car.gameObject().name(), position.x,
             position.y, position.z);
  return true;
}

bool CarRecovery::placeFor(const Car& car, Vector3& position, Quaternion& rotation) const {
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return false;
  const Vector3 from = car.transform().position();
  RoadSpot best;
  for (const Collider* c : physics->colliders())
    if (isRoad(*c, roadLayers)) {
      const RoadSpot spot = nearestOn(*c, from, edgeInset);
      if (spot.distance < best.distance) best = spot;
    }
  if (!std::isfinite(best.distance)) return false;

  // Along the road the way the car pointed (or last moved), upright.
  Vector3 heading = car.transform().forward();
  heading.y = 0.f;
  // A road's axis has no direction of its own, so the end nearer to the car's heading is chosen; a
  // car exactly across the road keeps the axis as it is.
  const Vector3 along = Vector3::dot(heading, best.along) < 0.f ? best.along * -1.f : best.along;
  rotation = Quaternion::lookRotation(along);

  // The first free spot along the road, still on it: not inside another car or a prop.
  const auto* box = car.getComponent<BoxCollider>();
  const Vector3 half = box ? box->size * 0.5f : Vector3{1.f, 0.7f, 2.2f};
  const Vector3 centre = box ? box->center : Vector3{0.f, 0.7f, 0.f};
  for (int i = 0; i <= 2 * kSpotTries; ++i) {
    // Alternates ahead and behind with growing distance: i = 0, 1, 2, 3, 4 gives 0, 6, -6, 12, -12
    // m, up to 24 m either way.
    const float shift = float((i + 1) / 2) * kSpotStep * (i % 2 ? 1.f : -1.f);
    const Vector3 p = best.point + along * shift + Vector3::up() * lift;
    // A point within the inset area maps onto itself at distance 0, while one past the road's end
    // is pulled back to it and shows a larger distance, so it is skipped.
    if (nearestOn(*best.road, p, edgeInset).distance > 0.5f) continue;
    bool taken = false;
    // All layers are asked, then the car's own colliders and the roads are left out, since
    // overlapping those must not count as taken.
    for (Collider* other : physics->overlapBox(p + rotation * centre, half, rotation, ~0, QueryTriggerInteraction::Ignore))
      taken = taken || (other->attachedRigidbody() != car.rigid.get() && !isRoad(*other, roadLayers));
    if (!taken) {
      position = p;
      return true;
    }
  }
  // With every spot taken the car goes to the nearest point anyway, so traffic alone does not make
  // this return false.
  position = best.point + Vector3::up() * lift;
  return true;
}

bool CarRecovery::overVoid(const Car& car) const {
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return false;
  // The car's own layer is masked out so that the ray, starting inside or just above the car, does
  // not take its body for ground. Other objects on that layer are passed over too.
  const int mask = ~((1 << car.gameObject().layer()) | (1 << kIgnoreRaycastLayer));
  // The ray starts 1 m above the car's position, so 1 m is added to its length to still reach
  // voidDepth below it.
  return !physics->raycast(car.transform().position() + Vector3::up(), Vector3::down(), voidDepth + 1.f, nullptr, mask,
                           QueryTriggerInteraction::Ignore);
}

float CarRecovery::lowestRoad() const {
  float lowest = std::numeric_limits<float>::infinity();
  if (PhysicsWorld* physics = PhysicsWorld::of(world())) {
    physics->colliders(colliders_);
    for (const Collider* c : colliders_)
      if (isRoad(*c, roadLayers)) lowest = std::min(lowest, c->bounds().min().y);
  }
  return lowest;
}

}  // namespace qz
