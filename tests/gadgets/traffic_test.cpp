// Traffic cars and their lanes: driving ahead with the wheels turning, the x = 1000 boundary,
// the jump-back at a trigger (twice for two triggers), lanes round corners, a bad lane, and the
// spawner's count.
#include <gtest/gtest.h>

#include <cmath>

#include "gadgets/SimpleTrafficCar.h"
#include "gadgets/TrafficSpawner.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/traffic_route.h"
#include "platform/services/random.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz::test {
namespace {

// Tests SimpleTrafficCar both free-driving and on a lane, and the TrafficSpawner that fills lanes
// with such cars. The helpers make a car with a given heading and speed, a lane whose points are
// child objects, and a trigger that sends cars back. Cars on a lane are judged by their distance
// along it, from alongRoute(), with TrafficLane doing the same geometry independently in the ring
// test. Expected positions follow from speed times time, with slack for the frame step. Random
// jump-backs are checked against their range, and seeded where several draws are wanted.
class TrafficTest : public GadgetWorld {
 protected:
  SimpleTrafficCar* car(const Vector3& at, float yaw, float speed) {
    GameObject* o = spawn("TrafficCar", at, Quaternion::euler(0.f, yaw, 0.f));
    auto* c = o->getComponent<SimpleTrafficCar>();
    c->speed = speed;
    return c;
  }
  // Each point becomes a child object placed in world space. The lane takes them in the order
  // given, and closed joins the last point to the first.
  WaypointContainer* lane(const char* name, std::vector<Vector3> points, bool closed) {
    GameObject* o = world.createObject(name);
    auto* w = o->addComponent<WaypointContainer>();
    w->closed = closed;
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = world.createObject(std::string(name) + "_" + std::to_string(i));
      p->transform().setParent(&o->transform());
      p->transform().setPosition(points[i]);
    }
    return w;
  }
  // Turned 90° to face +x, the direction in which the cars that meet these triggers drive.
  GameObject* jumpBack(const Vector3& at) { return spawn("TrafficJumpBack", at, Quaternion::euler(0.f, 90.f, 0.f)); }
};

TEST_F(TrafficTest, DrivesAheadWithItsWheelsTurningAndRecordsWhereItStarted) {
  SimpleTrafficCar* c = car({0.f, 0.f, 0.f}, 90.f, 10.f);  // facing +x
  GameObject* wheel = c->wheels[0].get();
  ASSERT_TRUE(wheel);
  const Quaternion wheelBefore = wheel->transform().localRotation();
  run(2.f);
  EXPECT_EQ(c->spawnPoint, Vector3(0.f, 0.f, 0.f));
  EXPECT_NEAR(c->transform().position().x, 20.f, 0.3f);
  EXPECT_NEAR(c->transform().position().z, 0.f, 1e-3f);
  // 10 m/s x 50 = 500 degrees a second about the wheel's own x axis.
  const Quaternion turned = Quaternion::inverse(wheelBefore) * wheel->transform().localRotation();
  // No turn about y means the wheel has just rolled. In 2 s it turns about 1000°, which is two
  // full turns and 280°, so the angle read below is near 80°.
  EXPECT_NEAR(std::fabs(turned.eulerAngles().y), 0.f, 0.5f);
  EXPECT_GT(Quaternion::angle(wheelBefore, wheel->transform().localRotation()), 1.f);
}

TEST_F(TrafficTest, HeldAtTheWorldsEdge) {
  SimpleTrafficCar* c = car({995.f, 0.f, 7.f}, 90.f, 20.f);
  run(2.f);
  // Unchecked it would reach 995 + 20 x 2 = 1035, so the position must have been held at 1000. The
  // other axis is untouched.
  EXPECT_FLOAT_EQ(c->transform().position().x, 1000.f);
  EXPECT_NEAR(c->transform().position().z, 7.f, 1e-3f);
}

TEST_F(TrafficTest, ATriggerSendsItBackAlongItsWayAndTwoTriggersTwice) {
  SimpleTrafficCar* c = car({0.f, 0.f, 0.f}, 90.f, 10.f);
  jumpBack({30.f, 0.f, 0.f});
  run(3.2f);
  const float x = c->transform().position().x;
  // The jump is 150 to 250 m back from the trigger at x = 30. The 5 m of slack covers the
  // trigger's size and the driving after the jump.
  EXPECT_LT(x, 30.f - 150.f + 5.f);
  EXPECT_GT(x, 30.f - 250.f - 5.f);
  EXPECT_NEAR(c->transform().position().z, 0.f, 1e-3f) << "straight back along its own axis";

  // Two triggers in quick succession: two independent jump-backs.
  SimpleTrafficCar* d = car({0.f, 0.f, 50.f}, 90.f, 10.f);
  jumpBack({10.f, 0.f, 50.f});
  jumpBack({10.f, 0.f, 50.f});
  run(1.5f);
  const float dx = d->transform().position().x;
  // Two jumps add up to 300 to 500 m. A single one could not get past 250 m, so the upper bound
  // fails if the second trigger is ignored.
  EXPECT_LT(dx, 10.f - 300.f + 20.f);
  EXPECT_GT(dx, 10.f - 500.f - 20.f);
}

TEST_F(TrafficTest, FollowsItsLaneRoundTheCornersAndJumpsBackAlongIt) {
  WaypointContainer* ring = lane("Ring", {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}, true);
  SimpleTrafficCar* c = car({10.f, 0.f, 0.f}, 0.f, 12.f);
  // Given no distance, the car joins at the point of the lane nearest to it, 10 m along the first
  // side, although it faces away from that side's direction.
  c->route = ring;
  float worst = 0.f;
  const TrafficLane path(ring->points(), true);
  run(60.f, [&] {
    const Vector3 p = c->transform().position();
    // Measured on every step, since a car cutting a corner could be back on the lane by the end.
    worst = std::max(worst, Vector3::distance(p, path.pointAt(path.project(p))));
  });
  EXPECT_LT(worst, 0.01f) << "never leaves the lane";
  // 10 + 720 m round a 400 m ring: 30 m down the last side, heading back to the start.
  EXPECT_NEAR(c->alongRoute(), 330.f, 1.f);
  EXPECT_LT(Vector3::distance(c->transform().position(), {0.f, 0.f, 70.f}), 1.f);
  EXPECT_GT(Vector3::dot(c->transform().forward(), {0.f, 0.f, -1.f}), 0.999f);

  const float before = c->alongRoute();
  // Calls the handler directly with a collider made for the purpose, so no driving happens between
  // the two readings.
  c->onTriggerEnter(*ring->gameObject().addComponent<BoxCollider>());
  // wrap keeps the difference positive on a closed lane. From 330 m a jump lands between 80 and
  // 180 m and needs no wrapping, but one from 100 m to 300 m would give -200, which wraps to 200.
  const float back = path.wrap(before - c->alongRoute());
  EXPECT_GE(back, 150.f);
  EXPECT_LE(back, 250.f);
}

TEST_F(TrafficTest, AJumpBackLandsClearOfTheCarsAlreadyThere) {
  WaypointContainer* road = lane("Road", {{0, 0, 0}, {0, 0, 1000}}, false);
  SimpleTrafficCar* jumper = car({}, 0.f, 0.f);
  jumper->placeOnRoute(road, 600.f);
  // Cars every 20 m over the whole jump-back range but for one gap round 400 m.
  std::vector<SimpleTrafficCar*> others;
  // The jump can land between 350 and 450 m. Cars 20 m apart leave at most 10 m to the nearest,
  // short of the 12 m asked for, so the gap left at 400 m offers the one clear stretch, 392 to 408
  // m.
  for (float at = 340.f; at <= 460.f; at += 20.f) {
    if (at == 400.f) continue;
    others.push_back(car({}, 0.f, 0.f));
    others.back()->placeOnRoute(road, at);
  }
  frames(1);
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Random::seed(seed);
    // Puts the jumper back at 600 m, so each seed draws from the same start.
    jumper->placeOnRoute(road, 600.f);
    jumper->onTriggerEnter(*road->gameObject().addComponent<BoxCollider>());
    const float back = 600.f - jumper->alongRoute();
    EXPECT_GE(back, 150.f);
    EXPECT_LE(back, 250.f);
    for (const SimpleTrafficCar* o : others) EXPECT_GE(std::fabs(jumper->alongRoute() - o->alongRoute()), 12.f);
  }
}

TEST_F(TrafficTest, ALaneOfOnePointIsDrivenStraightWithOneWarning) {
  WaypointContainer* bad = lane("Bad", {{5, 0, 5}}, false);
  LogCapture log;
  SimpleTrafficCar* c = car({0.f, 0.f, 0.f}, 0.f, 10.f);
  c->route = bad;
  run(1.f);
  // One warning for the whole second of driving, not one per frame.
  EXPECT_EQ(log.count("fewer than two points"), 1);
  EXPECT_NEAR(c->transform().position().z, 10.f, 0.3f) << "drives on rather than spinning in place";
  // The lone point at x = 5 must not pull the car sideways.
  EXPECT_NEAR(c->transform().position().x, 0.f, 1e-3f);
}

TEST_F(TrafficTest, TheSpawnerSharesItsCountOverTheLanesAndCanChangeIt) {
  WaypointContainer* a = lane("A", {{0, 0, 0}, {0, 0, 400}}, false);
  WaypointContainer* b = lane("B", {{50, 0, 0}, {50, 0, 400}}, false);
  WaypointContainer* bad = lane("C", {}, false);
  auto* spawner = world.createObject("Traffic")->addComponent<TrafficSpawner>();
  spawner->carTemplates = {assets().templateAsset("TrafficCar")};
  spawner->routes = {a, b, bad};
  spawner->count = 5;
  // Capturing starts before the first frame, because that is when the spawner reads its lanes and
  // warns about the empty one.
  LogCapture log;
  frames(1);
  EXPECT_EQ(log.count("fewer than two points"), 1);
  ASSERT_EQ(spawner->cars.size(), 5u);
  int onA = 0;
  for (auto& c : spawner->cars) onA += c->route.get() == a ? 1 : 0;
  // Lanes are filled in turn and the empty one is passed over: cars 0, 2 and 4 go to A, and 1 and
  // 3 to B.
  EXPECT_EQ(onA, 3);
  // Evenly spaced: the three on A stand 400/3 m apart.
  EXPECT_NEAR(spawner->cars[2]->alongRoute() - spawner->cars[0]->alongRoute(), 400.f / 3.f, 0.5f);

  spawner->SetCount(2);
  // The surplus cars leave the world within this frame, so the list and the world are compared
  // after it.
  frames(1);
  EXPECT_EQ(spawner->cars.size(), 2u);
  EXPECT_EQ(world.findObjectsOfType<SimpleTrafficCar>().size(), 2u);
  spawner->SetCount(0);
  frames(1);
  EXPECT_TRUE(world.findObjectsOfType<SimpleTrafficCar>().empty());
}

TEST_F(TrafficTest, TheCarIsASolidBodyThatThePlayersCarHits) {
  // Parked sideways across the player's path, with speed 0 so any movement would come from the
  // collision.
  SimpleTrafficCar* c = car({0.f, 0.f, 20.f}, 90.f, 0.f);
  GameObject* player = spawn("Car_Sport", {0.f, 0.05f, 0.f});
  ASSERT_TRUE(player);
  run(0.5f);
  player->getComponent<Rigidbody>()->setVelocity({0.f, 0.f, 15.f});
  run(2.f);
  // At 15 m/s the player would cover up to 30 m in these 2 s, well beyond the traffic car at 20 m,
  // so stopping short shows a real contact.
  EXPECT_LT(player->transform().position().z, 20.f - 2.f) << "stopped by the traffic car, not through it";
  EXPECT_NEAR(c->transform().position().z, 20.f, 0.01f) << "the traffic car keeps its way";
}

}  // namespace
}  // namespace qz::test
