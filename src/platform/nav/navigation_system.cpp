/*
 * Turns a world's static triangles into its navigation mesh in two steps that can run at different
 * times. gather() fills the vertex and index lists and marks them pending; buildGathered() uses
 * them up, replaces the mesh and raises the build count that agents compare. A scene change only
 * gathers unless buildAtSceneLoad is set, and ensureBuilt() does the outstanding work when the
 * mesh is first needed.
 */
#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render_data/renderer.h"
#include "platform/services/log.h"

namespace qz {

namespace {
std::vector<NavigationSystem*>& liveSystems() {
  static std::vector<NavigationSystem*> systems;
  return systems;
}
}  // namespace

NavigationSystem::NavigationSystem(World& world, NavMeshBuildSettings s)
    : settings(s), world_(world), mesh_(std::make_unique<NavMeshData>()) {
  liveSystems().push_back(this);
  world.addSystem(this);
}

NavigationSystem::~NavigationSystem() {
  world_.removeSystem(this);
  std::erase(liveSystems(), this);
}

NavigationSystem* NavigationSystem::of(const World& world) {
  for (NavigationSystem* s : liveSystems())
    if (&s->world_ == &world) return s;
  return nullptr;
}

NavigationSystem* NavigationSystem::current() {
  World* w = World::current();
  return w ? of(*w) : nullptr;
}

void NavigationSystem::onSceneChanged(World&, Scene&) {
  gather();
  if (buildAtSceneLoad) buildGathered();
}

const NavMeshData& NavigationSystem::ensureBuilt() {
  // A build that found nothing walkable still counts, so later queries do not repeat it.
  if (pending_)
    buildGathered();
  else if (builds_ == 0)
    rebuild();
  return *mesh_;
}

bool NavigationSystem::rebuild() {
  gather();
  return buildGathered();
}

void NavigationSystem::gather() {
  // Geometry gathered earlier but not yet built is dropped, since the whole world is searched
  // again.
  vertices_.clear();
  triangles_.clear();
  for (Collider* c : world_.findObjectsOfType<Collider>()) {
    if (c->isTrigger || c->isWheel() || !c->isStatic()) continue;
    if (!settings.layers.contains(c->gameObject().layer())) continue;
    c->appendTriangles(vertices_, triangles_);
  }
  if (settings.includeStaticMeshes) {
    for (MeshRenderer* r : world_.findObjectsOfType<MeshRenderer>()) {
      GameObject& o = r->gameObject();
      if (!settings.layers.contains(o.layer()) || o.getComponentInParent<Rigidbody>()) continue;
      const MeshFilter* f = o.getComponent<MeshFilter>();
      if (!f || !f->sharedMesh) continue;
      const Mesh& m = *f->sharedMesh;
      // Mesh indices start at 0, so they are shifted past the vertices already listed: with 100
      // there, index 2 becomes 102.
      const int base = int(vertices_.size());
      for (const Vector3& v : m.vertices()) vertices_.push_back(o.transform().transformPoint(v));
      for (int i : m.triangles()) triangles_.push_back(base + i);
    }
  }
  pending_ = true;
}

bool NavigationSystem::buildGathered() {
  sourceTriangles_ = int(triangles_.size() / 3);
  const auto start = std::chrono::steady_clock::now();
  auto fresh = std::make_unique<NavMeshData>();
  const bool ok = fresh->build(vertices_, triangles_, settings);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The old mesh goes away even when the build failed, so references from ensureBuilt() or
  // navMesh() must not be kept across a build.
  mesh_ = std::move(fresh);
  ++builds_;
  pending_ = false;
  vertices_.clear();
  vertices_.shrink_to_fit();
  triangles_.clear();
  triangles_.shrink_to_fit();
  Log::debug("navigation mesh built: {} triangles in, {} polygons in {} tiles, {:.0f} ms", sourceTriangles_,
             mesh_->polygonCount(), mesh_->tileCount(), ms);
  return ok;
}

}  // namespace qz
