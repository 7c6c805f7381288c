#pragma once
// An object that walks the navigation mesh: given a destination it plans a path and, every
// frame, moves its transform along it on the mesh surface, accelerating up to `speed`,
// turning at up to `angularSpeed` and (with autoBraking) slowing so that it stops at
// `stoppingDistance` before the end. It needs a NavigationSystem in its world.
//
// The agent stands on the surface: its transform is the surface point plus `baseOffset`
// upwards. Moving the transform from outside makes the agent start again from there (snapped
// to the surface); warp() does the same at once.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh.h"

namespace qz {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // m/s
  float angularSpeed = 120.f;  // degrees per second
  float acceleration = 8.f;    // m/s²
  float stoppingDistance = 0.f;
  bool autoBraking = true;
  float radius = 0.5f;
  float height = 2.f;
  float baseOffset = 0.f;
  bool updatePosition = true;
  bool updateRotation = true;
  int areaMask = NavMesh::AllAreas;

  // Plans a path to `target` (snapped to the surface); false when there is none (the agent
  // then has no path). An unreachable target gives a partial path towards it (true).
  bool setDestination(const Vector3& target);
  Vector3 destination() const { return destination_; }
  // Drops the path; the agent slows to a stop.
  void resetPath();
  // Moves the agent to the surface point nearest `position` at once, without a path; false
  // when there is no surface near it.
  bool warp(const Vector3& position);

  bool hasPath() const { return hasPath_; }
  // Paths are planned at once, never pending.
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const { return path_.status; }
  const NavMeshPath& path() const { return path_; }
  // Along the remaining corners; 0 without a path.
  float remainingDistance() const;
  // The corner the agent heads for.
  Vector3 steeringTarget() const;
  bool isStopped() const { return isStopped_; }
  // A stopped agent keeps its path but slows to a stop.
  void setIsStopped(bool stopped) { isStopped_ = stopped; }
  Vector3 velocity() const { return velocity_; }
  // Where the agent stands on the surface.
  Vector3 nextPosition() const { return surfacePos_; }
  bool isOnNavMesh() const { return poly_ != 0; }

  void onEnable() override;
  void update() override;

 private:
  const NavMeshData* mesh();
  bool snap(const Vector3& around);
  void place();

  Vector3 destination_{};
  NavMeshPath path_;
  size_t corner_ = 0;  // index of the corner headed for
  bool hasPath_ = false;
  bool isStopped_ = false;
  Vector3 velocity_{};
  Vector3 surfacePos_{};
  Vector3 lastPlaced_{};  // the transform position the agent last set
  uint64_t poly_ = 0;
  uint64_t generation_ = 0;
  bool warnedNoMesh_ = false;
};

}  // namespace qz
