/*
 * Steers an agent along planned path corners while keeping it on the navigation mesh.
 * setDestination() stores the corners; update() then aims at the current one, changes the velocity
 * within the acceleration limit, slides the surface point across the mesh and sets the transform
 * from it. The surface point and its polygon belong together, and a polygon of 0 means the agent
 * has to snap to the mesh again before it can move.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/nav/navigation_system.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(NavMeshAgent) {
  t.field("speed", &NavMeshAgent::speed);
  t.field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.field("acceleration", &NavMeshAgent::acceleration);
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.field("autoBraking", &NavMeshAgent::autoBraking);
  t.field("radius", &NavMeshAgent::radius);
  t.field("height", &NavMeshAgent::height);
  t.field("baseOffset", &NavMeshAgent::baseOffset);
  t.field("updatePosition", &NavMeshAgent::updatePosition);
  t.field("updateRotation", &NavMeshAgent::updateRotation);
  t.field("areaMask", &NavMeshAgent::areaMask);
  t.method("resetPath", &NavMeshAgent::resetPath);
}

namespace {
// Corners closer than this count as reached.
constexpr float kCornerReach = 0.05f;
// Braking only approaches the stop; this close to it the agent has arrived.
constexpr float kArrive = 0.01f;
}

const NavMeshData* NavMeshAgent::mesh() {
  NavigationSystem* nav = NavigationSystem::of(world());
  if (!nav) {
    if (!warnedNoMesh_) Log::error("NavMeshAgent on '{}': the world has no navigation system", gameObject().name());
    warnedNoMesh_ = true;
    return nullptr;
  }
  // This may build the mesh right here and so raise the generation, hence the comparison comes
  // after it.
  const NavMeshData& m = nav->ensureBuilt();
  if (generation_ != nav->generation()) {
    // A rebuilt mesh has new polygons: stand on it again.
    generation_ = nav->generation();
    poly_ = 0;
  }
  return &m;
}

bool NavMeshAgent::snap(const Vector3& around) {
  const NavMeshData* m = mesh();
  if (!m) return false;
  Vector3 on;
  // The result goes through a local, so a failed search clears the polygon but keeps the last
  // surface point.
  poly_ = m->nearest(around, areaMask, on);
  if (!poly_) return false;
  surfacePos_ = on;
  return true;
}

void NavMeshAgent::place() {
  if (!updatePosition) return;
  lastPlaced_ = surfacePos_ + Vector3::up() * baseOffset;
  transform().setPosition(lastPlaced_);
}

void NavMeshAgent::onEnable() {
  // Stand on the mesh at the first update: a scene still loading has not given its geometry yet.
  poly_ = 0;
}

bool NavMeshAgent::warp(const Vector3& position) {
  resetPath();
  velocity_ = Vector3::zero();
  if (!snap(position)) {
    Log::warning("NavMeshAgent on '{}': no surface near {} to warp to", gameObject().name(), toString(position));
    return false;
  }
  place();
  return true;
}

bool NavMeshAgent::setDestination(const Vector3& target) {
  destination_ = target;
  const NavMeshData* m = mesh();
  // mesh() has to run before this test because it can zero the polygon. The offset is taken off
  // since the transform sits that far above the surface.
  if (!m || (!poly_ && !snap(transform().position() - Vector3::up() * baseOffset))) {
    resetPath();
    return false;
  }
  NavMeshPath p;
  if (!m->calculatePath(surfacePos_, target, areaMask, p) || p.corners.empty()) {
    resetPath();
    return false;
  }
  path_ = std::move(p);
  // The path's end replaces the requested point; for a partial path that is the reachable end.
  destination_ = path_.corners.back();
  // Corner 0 is the start, so the agent heads for corner 1 unless there is just one.
  corner_ = path_.corners.size() > 1 ? 1 : 0;
  hasPath_ = true;
  return true;
}

void NavMeshAgent::resetPath() {
  path_.clearCorners();
  corner_ = 0;
  hasPath_ = false;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_ || corner_ >= path_.corners.size()) return 0.f;
  float d = Vector3::distance(surfacePos_, path_.corners[corner_]);
  for (size_t i = corner_ + 1; i < path_.corners.size(); ++i)
    d += Vector3::distance(path_.corners[i - 1], path_.corners[i]);
  return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
  return hasPath_ && corner_ < path_.corners.size() ? path_.corners[corner_] : surfacePos_;
}

void NavMeshAgent::update() {
  const float dt = world().deltaTime();
  if (dt <= 0.f) return;
  const NavMeshData* m = mesh();
  if (!m) return;
  // Moved from outside (or never on the mesh): start again from where the transform is.
  const Vector3 here = transform().position();
  // The squared limit of 1e-6 means 1 mm. With updatePosition off the agent does not set the
  // transform, so a difference says nothing.
  if (!poly_ || (updatePosition && (here - lastPlaced_).sqrMagnitude() > 1e-6f)) {
    if (!snap(here - Vector3::up() * baseOffset)) return;
  }

  // Pass the corners already reached.
  while (hasPath_ && corner_ + 1 < path_.corners.size() &&
         Vector3::distance(surfacePos_, path_.corners[corner_]) <= kCornerReach)
    ++corner_;

  const float remaining = remainingDistance();
  const bool arrived = remaining <= stoppingDistance + kArrive;
  Vector3 desired = Vector3::zero();
  if (hasPath_ && !isStopped_ && !arrived) {
    // Braking from v at a constant a takes v²/(2a) metres. With a = 8 and 1 m to go the cap is
    // sqrt(16) = 4 m/s, so a speed of 3.5 is first cut at about 0.77 m. Not having arrived keeps
    // the distance under the root above zero.
    float wanted = speed;
    // Slow down so the agent comes to rest at the stopping distance.
    if (autoBraking) wanted = std::min(wanted, std::sqrt(2.f * acceleration * (remaining - stoppingDistance)));
    desired = (path_.corners[corner_] - surfacePos_).normalized() * wanted;
  }
  // Without a path, or when stopped, the desired velocity is zero, so this step is what slows the
  // agent gradually.
  velocity_ = Vector3::moveTowards(velocity_, desired, acceleration * dt);
  if (hasPath_ && !isStopped_ && arrived) velocity_ = Vector3::zero();

  Vector3 step = velocity_ * dt;
  // Never run past the end of the path.
  if (hasPath_ && step.magnitude() > remaining - stoppingDistance && remaining > stoppingDistance &&
      corner_ + 1 == path_.corners.size())
    step = step.normalized() * (remaining - stoppingDistance);
  if (step.sqrMagnitude() > 0.f) {
    Vector3 moved;
    poly_ = m->moveAlongSurface(poly_, surfacePos_, surfacePos_ + step, areaMask, moved);
    surfacePos_ = moved;
  }
  while (hasPath_ && corner_ + 1 < path_.corners.size() &&
         Vector3::distance(surfacePos_, path_.corners[corner_]) <= kCornerReach)
    ++corner_;

  place();
  if (updateRotation) {
    // Turning uses the horizontal part alone, so climbing does not tilt the agent; at 1 cm/s or
    // less the rotation stays as it is.
    Vector3 flat{velocity_.x, 0.f, velocity_.z};
    if (flat.sqrMagnitude() > 1e-4f) {
      const Quaternion want = Quaternion::lookRotation(flat.normalized());
      transform().setRotation(Quaternion::rotateTowards(transform().rotation(), want, angularSpeed * dt));
    }
  }
}

}  // namespace qz
