#pragma once
// The navigation mesh of a world. The host makes one per World after the world (it adds itself:
// `NavigationSystem nav(world);`). Each time a scene has loaded it takes the static geometry then
// active: colliders without a rigid body above them (triggers and wheels left out) on the
// settings' layers, and optionally static mesh renderers. Building the mesh from it costs about
// a second per square kilometre, so by default that waits for the first path query (or agent),
// and scenes that never ask pay nothing; buildAtSceneLoad builds at once. rebuild() takes the
// geometry and builds again on demand (after geometry was added or moved in code).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/world.h"
#include "platform/nav/nav_mesh.h"

namespace qz {

class NavigationSystem final : public WorldSystem {
 public:
  explicit NavigationSystem(World& world, NavMeshBuildSettings settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  // The system of `world` / of the current world; nullptr when it has none.
  static NavigationSystem* of(const World& world);
  static NavigationSystem* current();

  NavMeshBuildSettings settings;
  bool buildAtSceneLoad = false;

  // Takes the world's static geometry and builds from it now; false when nothing walkable came
  // out.
  bool rebuild();
  // The mesh, built first when the geometry taken has not been built yet (or none was taken).
  const NavMeshData& ensureBuilt();
  const NavMeshData& navMesh() const { return *mesh_; }
  bool built() const { return builds_ > 0 && !pending_; }
  // Grows with every build, so agents know their polygons are stale.
  uint64_t generation() const { return builds_; }
  // Triangles the last build was given.
  int sourceTriangleCount() const { return sourceTriangles_; }

  void onSceneChanged(World& world, Scene& scene) override;

 private:
  void gather();
  bool buildGathered();

  World& world_;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  bool pending_ = false;  // geometry taken but not built yet
  std::unique_ptr<NavMeshData> mesh_;
  uint64_t builds_ = 0;
  int sourceTriangles_ = 0;
};

}  // namespace qz
