#pragma once
// Path queries over a navigation mesh: the walkable surface of the scene's static geometry
// (colliders without a body, optionally static meshes), built with Recast and queried with
// Detour. NavigationSystem (navigation_system.h) builds it when a scene loads; NavMesh:: asks
// the current world's.
//
// Paths are lists of corners on the surface, start and end included. A query whose start or
// end is off the mesh first snaps to the nearest surface point within a box around it
// (NavMeshData::kQueryExtentXZ sideways, kQueryExtentY up and down); an unreachable end gives a
// partial path to the reachable point nearest to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace qz {

class World;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
 public:
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void clearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Along the corners.
  float length() const;
};

struct NavMeshHit {
  Vector3 position{};
  Vector3 normal{};
  float distance = 0.f;
  bool hit = false;
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;   // kept clear of walls (m)
  float agentHeight = 2.f;    // clearance needed overhead (m)
  float agentClimb = 0.4f;    // step height (m)
  float agentSlope = 45.f;    // steepest walkable slope (degrees)
  float cellSize = 0.3f;      // horizontal voxel size (m)
  float cellHeight = 0.2f;    // vertical voxel size (m)
  int tileSize = 128;         // cells per tile side; large scenes are built tile by tile
  float minRegionArea = 2.f;  // islands smaller than this (m²) are dropped
  LayerMask layers = ~0;      // layers of the objects whose geometry counts
  bool includeStaticMeshes = false;  // also mesh renderers without a rigid body above them
};

// One built navigation mesh and its queries.
class NavMeshData {
 public:
  // How far (m) around a query point the nearest surface is looked for, sideways and up/down.
  static constexpr float kQueryExtentXZ = 2.f;
  static constexpr float kQueryExtentY = 4.f;

  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Builds from world-space triangles (walkable where they face up within the slope). False with
  // a log line when nothing walkable came out; the mesh is then empty and every query fails.
  bool build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
             const NavMeshBuildSettings& settings);
  bool empty() const { return polygonCount_ == 0; }
  int polygonCount() const { return polygonCount_; }
  int tileCount() const { return tileCount_; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  // Area masks: bit i lets the query walk area i; everything built here is area 0 ("Walkable").
  bool calculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) const;
  bool samplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask) const;
  // Walks a straight line along the surface; true (with the hit) when an edge stops it first.
  bool raycast(Vector3 from, Vector3 to, NavMeshHit& hit, int areaMask) const;

  // ---- for agents ----
  // The surface point nearest to `point` (within the query box) and its polygon; 0 when none.
  uint64_t nearest(Vector3 point, int areaMask, Vector3& onMesh) const;
  // Slides from `from` (on polygon `poly`) towards `to` along the surface; returns the polygon
  // reached and puts the point (at surface height) in `out`.
  uint64_t moveAlongSurface(uint64_t poly, Vector3 from, Vector3 to, int areaMask, Vector3& out) const;

 private:
  void setFilter(int areaMask) const;

  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_;
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
  int tileCount_ = 0;
};

// The current world's navigation mesh (see navigation_system.h); every query fails with a log
// line when the world has no NavigationSystem.
namespace NavMesh {
constexpr int AllAreas = -1;
bool calculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path);
inline bool calculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
  return calculatePath(from, to, AllAreas, path);
}
bool samplePosition(Vector3 point, float maxDistance, NavMeshHit& hit, int areaMask = AllAreas);
bool raycast(Vector3 from, Vector3 to, NavMeshHit& hit, int areaMask = AllAreas);
}  // namespace NavMesh

}  // namespace qz
