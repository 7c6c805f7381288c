/*
 * Builds navigation meshes from box colliders and checks path finding, point sampling and agent
 * movement on them. SetUp() places the shared level; the mesh comes from an explicit nav.rebuild()
 * or from the first query, and the static NavMesh calls then answer from it. A mesh does not
 * follow later edits to the geometry, so tests that move or resize a collider rebuild before
 * asking again. inWall() is the common check that neither a path nor an agent cuts through the
 * wall.
 */
#include "platform/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "support/code_scene_source.h"
#include "support/test_world.h"

namespace qz {
namespace {

// A 20 x 20 m floor (top at y = 0) split by a wall from x = -10 to x = 2 along z = 0, leaving an
// 8 m gap at the +x end.
class NavMeshTest : public test::TestWorld {
 protected:
  void SetUp() override {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    wall = box("Wall", {-4, 1, 0}, {12, 2, 1});
  }

  // Returns the collider, not the object, so a test can resize it later and still reach its
  // transform.
  BoxCollider* box(const char* name, Vector3 pos, Vector3 size) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(pos);
    auto* b = o->addComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  // Does the point stand inside the wall's footprint (shrunk by `margin`)?
  bool inWall(Vector3 p, float margin = 0.f) const {
    // Reads the wall's current position and size, so the check follows a wall that a test has
    // moved. It ignores height and rotation, and the strict comparisons count a point exactly on a
    // face as outside.
    const Vector3 c = wall->transform().position(), h = wall->size * 0.5f;
    return p.x > c.x - h.x + margin && p.x < c.x + h.x - margin && p.z > c.z - h.z + margin &&
           p.z < c.z + h.z - margin;
  }

  NavigationSystem& nav = addSystem<NavigationSystem>();
  BoxCollider* wall = nullptr;
};

TEST_F(NavMeshTest, PathGoesRoundTheWallThroughTheGap) {
  ASSERT_TRUE(nav.rebuild());
  EXPECT_GT(nav.navMesh().polygonCount(), 0);
  NavMeshPath path;
  const Vector3 from{-5, 0, -5}, to{-5, 0, 5};
  ASSERT_TRUE(NavMesh::calculatePath(from, to, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Start, one bend and end are the least a detour can have; a straight path would have two
  // corners.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, from.x, 0.2f);
  EXPECT_NEAR(path.corners.back().z, to.z, 0.2f);
  float maxX = -1e9f;
  for (const Vector3& c : path.corners) {
    maxX = std::max(maxX, c.x);
    EXPECT_NEAR(c.y, 0.f, 0.3f) << "corners lie on the floor";
  }
  EXPECT_GT(maxX, 2.f) << "the path must pass the wall's end";
  // The straight line is 10 m. Going by the wall's end at (2, 0) takes at least 2 × √(7² + 5²) ≈
  // 17.2 m, so 15 m separates the two.
  EXPECT_GT(path.length(), 15.f);
  // Corners clear of the wall do not prove that the lines between them are, so each segment is
  // sampled at about a hundred points.
  for (size_t i = 1; i < path.corners.size(); ++i)
    for (float t = 0.f; t <= 1.f; t += 0.01f)
      ASSERT_FALSE(inWall(Vector3::lerp(path.corners[i - 1], path.corners[i], t))) << "segment " << i;

  // With the gap closed the goal is cut off: a partial path that stops short of the wall.
  wall->transform().setPosition({0, 1, 0});
  // Centred on x = 0, a 20 m wall spans -10 to 10, the floor's full width.
  wall->size = {20, 2, 1};
  ASSERT_TRUE(nav.rebuild());
  // A partial path still returns true, so a caller has to read the status to learn whether the
  // goal was reached.
  ASSERT_TRUE(NavMesh::calculatePath(from, to, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().z, 0.f);
}

TEST_F(NavMeshTest, SamplePositionSnapsToTheFloorWithinReach) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::samplePosition({3, 1.5f, 6}, 2.f, hit));  // builds on first use
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 3.f, 0.05f);
  EXPECT_NEAR(hit.position.z, 6.f, 0.05f);
  EXPECT_NEAR(hit.position.y, 0.f, 0.25f);
  EXPECT_NEAR(hit.distance, 1.5f, 0.25f);
  EXPECT_FALSE(NavMesh::samplePosition({3, 5.f, 6}, 2.f, hit)) << "5 m up is out of a 2 m reach";
  // The failed query clears the flag left in the reused struct by the successful one.
  EXPECT_FALSE(hit.hit);
  // Dynamic bodies are not ground: a box with a body makes no walkable surface.
  GameObject* crate = world.createObject("Crate");
  // The floor ends at x = 10, so nothing else near this spot could answer. The crate's top is at y
  // = 0.5, exactly where the query below looks.
  crate->transform().setPosition({30, 0, 30});
  crate->addComponent<Rigidbody>();
  crate->addComponent<BoxCollider>()->size = {6, 1, 6};
  ASSERT_TRUE(nav.rebuild());
  EXPECT_FALSE(NavMesh::samplePosition({30, 0.5f, 30}, 1.f, hit));
}

TEST_F(NavMeshTest, AgentWalksRoundTheWallAndStopsWithinStoppingDistance) {
  GameObject* dog = world.createObject("Dog");
  dog->transform().setPosition({-5, 0, -5});
  auto* agent = dog->addComponent<NavMeshAgent>();
  agent->stoppingDistance = 0.5f;
  agent->speed = 4.f;
  world.frame(0.02f);
  const Vector3 goal{-5, 0, 5};
  ASSERT_TRUE(agent->setDestination(goal));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 15.f);
  float topSpeed = 0.f;
  // Fifteen seconds: at 4 m/s a walk of about 17 m takes between four and five, and the rest shows
  // that the agent stays at rest.
  for (int i = 0; i < 60 * 15; ++i) {
    world.frame(1.f / 60.f);
    const Vector3 p = dog->transform().position();
    ASSERT_FALSE(inWall(p)) << "frame " << i << " at " << toString(p);
    topSpeed = std::max(topSpeed, agent->velocity().magnitude());
  }
  EXPECT_LE(topSpeed, agent->speed + 1e-3f);
  // The lower bound matters too: an agent that crawled all the way would pass the speed limit
  // check alone.
  EXPECT_GT(topSpeed, agent->speed * 0.9f);
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);
  EXPECT_LE(Vector3::distance(dog->transform().position(), goal), agent->stoppingDistance + 0.3f);
  EXPECT_GT(Vector3::distance(dog->transform().position(), goal), 0.3f) << "stops short of the goal";
  EXPECT_LT(agent->velocity().magnitude(), 1e-3f);
  EXPECT_NEAR(dog->transform().position().y, 0.f, 0.3f);

  // Warp moves it at once and drops the path.
  ASSERT_TRUE(agent->warp({6, 0, 6}));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(dog->transform().position().x, 6.f, 0.05f);
}

TEST_F(NavMeshTest, SceneLoadTakesItsGeometryAndBuildsOnFirstQuery) {
  test::CodeSceneSource scenes;
  scenes.add("Yard", [](World& w, Scene& scene) {
    GameObject* o = w.createObjectInScene("Ground", scene, nullptr);
    // This ground covers x from 45 to 55, well away from the fixture's floor, so the queries below
    // can tell which scene the mesh came from.
    o->transform().setPosition({50, -0.5f, 0});
    o->addComponent<BoxCollider>()->size = {10, 1, 10};
  });
  world.setSceneSource(&scenes);
  ASSERT_TRUE(world.loadSceneNow("Yard"));
  EXPECT_FALSE(nav.built()) << "nothing asked for a path yet";
  // The geometry is the scene's as it loaded, even if the ground goes before the first query.
  world.find("Ground")->setActive(false);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::samplePosition({50, 0.5f, 0}, 1.f, hit));
  EXPECT_FALSE(NavMesh::samplePosition({0, 0.5f, 0}, 1.f, hit)) << "the old scene's floor is gone";
  EXPECT_TRUE(nav.built());
  // An explicit rebuild reads the geometry as it is now, with the ground inactive. The earlier
  // mesh is not kept as a fallback, so the next query fails as well.
  EXPECT_FALSE(nav.rebuild()) << "rebuilt without the ground there is nothing to walk on";
  EXPECT_FALSE(NavMesh::samplePosition({50, 0.5f, 0}, 1.f, hit));
}

}  // namespace
}  // namespace qz
