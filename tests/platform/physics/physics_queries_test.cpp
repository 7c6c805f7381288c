/*
 * Checks raycasts, sphere casts and sphere overlaps against boxes whose faces lie at known
 * distances. Queries often follow a placement or move with no step in between, so they have to see
 * the current transforms. Layer masks, triggers, the order of results and the refusal of bad input
 * are covered on the same kind of scene.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace qz::testing {
namespace {

class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, RayHitsWithinItsLengthOnly) {
  struct Case {
    float face;  // distance of the box's near face along the ray
    bool hits;
  };
  // With a 6 m ray, 5.9 falls just inside its reach and 6.1 just outside.
  for (const Case c : {Case{5.9f, true}, Case{6.1f, false}, Case{0.5f, true}}) {
    SCOPED_TRACE(c.face);
    // The box is 1 m deep, so its centre lies half a metre behind the near face.
    GameObject* wall = staticBox("Wall", {0.f, 3.f, c.face + 0.5f}, {4.f, 1.f, 1.f});
    RaycastHit hit;
    const bool got = Physics::raycast({0.f, 3.f, 0.f}, {0.f, 0.f, 1.f}, 6.f, &hit);
    EXPECT_EQ(got, c.hits);
    if (got) {
      EXPECT_NEAR(hit.distance, c.face, 1e-3f);
      EXPECT_NEAR(hit.point.z, c.face, 1e-3f);
      EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
      EXPECT_EQ(hit.collider, wall->getComponent<BoxCollider>());
      EXPECT_EQ(hit.transform, &wall->transform());
      EXPECT_EQ(hit.rigidbody, nullptr);
    }
    // The wall has to be gone before the next case, or the one at 5.9 m would answer the ray meant
    // to miss at 6.1 m.
    world.destroy(wall);
    frames(1);
  }
}

TEST_F(QueryTest, RaySeesMovedObjectsAndFiltersLayersAndTriggers) {
  GameObject* wall = staticBox("Wall", {0.f, 0.f, 50.f}, {2.f, 2.f, 1.f});
  frames(1);
  wall->transform().setPosition({0.f, 0.f, 3.f});  // no step in between
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({}, Vector3::forward(), 10.f, &hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  wall->setLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::raycast({}, Vector3::forward(), 10.f));  // default mask leaves it out
  EXPECT_TRUE(Physics::raycast({}, Vector3::forward(), 10.f, nullptr, Physics::kAllLayers));
  wall->setLayer(0);

  GameObject* zone = staticBox("Zone", {0.f, 0.f, 1.f}, {2.f, 2.f, 0.5f}, true);
  // The zone's near face is at 1 - 0.25 = 0.75 m, ahead of the wall's at 2.5 m.
  ASSERT_TRUE(Physics::raycast({}, Vector3::forward(), 10.f, &hit));
  EXPECT_EQ(hit.gameObject(), zone);  // triggers are hit by default
  ASSERT_TRUE(Physics::raycast({}, Vector3::forward(), 10.f, &hit, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), wall);

  const auto all = Physics::raycastAll({}, Vector3::forward(), 10.f);
  ASSERT_EQ(all.size(), 2u);
  // Results come nearest first.
  EXPECT_EQ(all[0].gameObject(), zone);
  EXPECT_EQ(all[1].gameObject(), wall);
  // From inside the zone only the wall is in front.
  ASSERT_TRUE(Physics::raycast({0.f, 0.f, 1.f}, Vector3::forward(), 10.f, &hit));
  EXPECT_EQ(hit.gameObject(), wall);
}

TEST_F(QueryTest, SphereOverlapRespectsLayerMasks) {
  struct Placed {
    const char* name;
    int layer;
    Vector3 at;
  };
  // The boxes are 1 m cubes, so their nearest faces are 0.5, 1, 1.5 and 5.5 m from the origin. A 2
  // m sphere there reaches the first three.
  const Placed placed[] = {{"Default", 0, {1.f, 0.f, 0.f}},
                           {"Cars", 8, {0.f, 1.5f, 0.f}},
                           {"Props", 9, {0.f, 0.f, -2.f}},
                           {"FarCar", 8, {6.f, 0.f, 0.f}}};
  for (const Placed& p : placed) {
    GameObject* o = staticBox(p.name, p.at, {1.f, 1.f, 1.f});
    o->setLayer(p.layer);
  }
  // Sorted so that the checks do not depend on the order in which an overlap lists its colliders.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(Physics::overlapSphere({}, 2.f)), (V{"Cars", "Default", "Props"}));
  // A mask has one bit per layer, so 1 << 8 selects layer 8 alone.
  EXPECT_EQ(names(Physics::overlapSphere({}, 2.f, 1 << 8)), (V{"Cars"}));
  EXPECT_EQ(names(Physics::overlapSphere({}, 2.f, (1 << 8) | (1 << 9))), (V{"Cars", "Props"}));
  EXPECT_EQ(names(Physics::overlapSphere({}, 2.f, 1 << 10)), V{});
  EXPECT_EQ(names(Physics::overlapSphere({}, 0.4f)), V{});  // nothing within 0.4 m
  // FarCar starts at x = 5.5 on layer 8, while the Default box ends at 1.5. Only the mask with bit
  // 8 can find something here.
  EXPECT_TRUE(Physics::checkSphere({5.5f, 0.f, 0.f}, 0.5f, LayerMask::getMask({"Default"}) | (1 << 8)));
  EXPECT_FALSE(Physics::checkSphere({5.5f, 0.f, 0.f}, 0.5f, LayerMask::getMask({"Default"})));
}

TEST_F(QueryTest, SphereCastReportsHowFarTheCentreTravelled) {
  staticBox("Wall", {0.f, 0.f, 10.5f}, {4.f, 4.f, 1.f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast({}, 1.f, Vector3::forward(), 20.f, &hit));
  // The wall's face is at z = 10 and the sphere's radius is 1, so its centre stops after 9 m. The
  // hit point is the place of contact, not the centre.
  EXPECT_NEAR(hit.distance, 9.f, 0.02f);
  EXPECT_NEAR(hit.point.z, 10.f, 0.02f);
  EXPECT_FALSE(Physics::sphereCast({}, 1.f, Vector3::forward(), 8.5f, &hit));
}

TEST_F(QueryTest, BadInputIsRefusedWithALogLine) {
  LogCapture capture;
  EXPECT_FALSE(Physics::raycast({}, Vector3::zero(), 10.f));
  EXPECT_TRUE(Physics::overlapSphere({}, -1.f).empty());
  // One line for the zero direction and one for the negative radius.
  EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
}  // namespace qz::testing
