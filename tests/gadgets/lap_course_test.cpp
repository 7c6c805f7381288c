// The lap course: the start/finish gate hidden until a waypoint is passed, a lap only once every
// waypoint has been passed, only the player's car counting, and the course switched off after.
#include <gtest/gtest.h>

#include "gadgets/Waypoint.h"
#include "gadgets/WaypointManager.h"
#include "gadgets/gadgets_fixture.h"

namespace qz::test {
namespace {

class LapCourseTest : public GadgetWorld {
 protected:
  void SetUp() override {
    GadgetWorld::SetUp();
    GameObject* course = world.createObject("LapCourse");
    manager = course->addComponent<WaypointManager>();
    gate = spawn("LapStartFinish", {0.f, 0.f, 0.f}, Quaternion::identity(), &course->transform());
    wp1 = spawn("LapWaypoint", {0.f, 0.f, 40.f}, Quaternion::identity(), &course->transform());
    wp2 = spawn("LapWaypoint", {0.f, 0.f, 80.f}, Quaternion::identity(), &course->transform());
    manager->startFinishWaypoint = gate->getComponent<Waypoint>();
    frames(1);
  }

  // A box the size of a car, tagged as asked, moved kinematically through (x, z).
  GameObject* mover(const char* tag) {
    GameObject* o = world.createObject(tag);
    o->setTag(tag);
    auto* body = o->addComponent<Rigidbody>();
    body->setIsKinematic(true);
    o->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
    o->transform().setPosition({0.f, 0.7f, -200.f});
    return o;
  }
  // Through the gate at z, and out the other side.
  void passAt(GameObject* o, float z) {
    o->transform().setPosition({0.f, 0.7f, z - 6.f});
    frames(2);
    o->transform().setPosition({0.f, 0.7f, z});
    frames(2);
    o->transform().setPosition({0.f, 0.7f, z + 6.f});
    frames(2);
  }
  int passed(GameObject* wp) const {
    for (size_t i = 0; i < manager->waypoints.size(); ++i)
      if (&manager->waypoints[i]->gameObject() == wp) return manager->waypointIDs[i];
    return -1;
  }

  WaypointManager* manager = nullptr;
  GameObject *gate = nullptr, *wp1 = nullptr, *wp2 = nullptr;
};

TEST_F(LapCourseTest, TheGateShowsAfterAWaypointAndTheLapNeedsThemAll) {
  ASSERT_EQ(manager->waypoints.size(), 3u) << "the gate is one of the course's waypoints";
  EXPECT_EQ(manager->waypointIDs, std::vector<int>({0, 0, 0}));
  EXPECT_FALSE(active(gate));

  GameObject* car = mover("Player");
  passAt(car, 0.f);  // the gate is not there yet
  EXPECT_FALSE(active(gate));
  passAt(car, 40.f);
  EXPECT_TRUE(active(gate));
  EXPECT_EQ(passed(wp1), 1);

  LogCapture log;
  // Cutting back to the gate with a waypoint still to go: no lap.
  passAt(car, 0.f);
  EXPECT_TRUE(active(&manager->gameObject()));
  EXPECT_EQ(log.count("LapCompleted"), 0);
  EXPECT_EQ(passed(gate), 1);

  passAt(car, 80.f);
  passAt(car, 0.f);
  EXPECT_EQ(log.count("LapCompleted"), 1);
  EXPECT_FALSE(active(&manager->gameObject())) << "the whole course is switched off";
}

TEST_F(LapCourseTest, OtherCarsPassThroughUncounted) {
  GameObject* other = mover("Untagged");
  passAt(other, 40.f);
  passAt(other, 80.f);
  EXPECT_FALSE(active(gate));
  EXPECT_EQ(manager->waypointIDs, std::vector<int>({0, 0, 0}));
}

}  // namespace
}  // namespace qz::test
