// Cost of the open world's traffic: one whole frame of the shipped open world (game logic and
// physics, no rendering) with 8, 32 and 128 traffic cars, against the same static world and the
// same cars on the same lanes stepped by Bullet directly, in the same run. The cost per frame
// should grow no worse than linearly with the car count.
//   build/release/open_world_traffic_bench
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/game_host.h"
#include "gadgets/TrafficSpawner.h"
#include "gadgets/traffic_route.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "platform/vehicle/waypoint_container.h"

namespace qz {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kCarSpeed = 12.f;

// The shipped open world with `cars` traffic cars, the phone calls off so that every frame runs
// the same work (a ringing phone slows the game clock).
struct OpenWorld {
  GameHost host{GameOptions{.seed = 7, .startScene = "QZ_Gameplay_OpenWorld", .memoryPrefs = true}};
  TrafficSpawner* spawner = nullptr;

  explicit OpenWorld(int cars) {
    registerGame();
    Log::setMuted(true);
    host.start();
    for (int i = 0; i < 5; ++i) host.runFrame();
    if (GameObject* calls = host.world().findByPath("/PhoneCalls")) calls->setActive(false);
    spawner = host.world().findByPath("/Traffic/Cars")->getComponent<TrafficSpawner>();
    spawner->SetCount(cars);
    for (int i = 0; i < 120; ++i) host.runFrame();
  }
};

// The same static boxes, the player's car as a resting box and the traffic as kinematic boxes
// moved along the same lanes, straight on Bullet.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  struct Car {
    btRigidBody* body;
    const TrafficLane* lane;
    float along;
  };
  std::vector<TrafficLane> lanes;
  std::vector<Car> cars;

  static btTransform pose(const Vector3& p, const Quaternion& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }

  btRigidBody* body(float mass, btCollisionShape* shape, const btTransform& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(at));
    bodies.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia)));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  RawWorld(World& scene, const std::vector<WaypointContainer*>& routes, int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (const auto& o : scene.objects()) {
      if (!o->activeInHierarchy() || o->getComponentInParent<Rigidbody>()) continue;
      for (Collider* c : o->getComponents<Collider>()) {
        if (c->isTrigger || c->shape() != ColliderShape::Box) continue;
        const auto* box = static_cast<const BoxCollider*>(c);
        const Vector3 half = Vector3::scale(box->size, o->transform().lossyScale()) * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        statics.push_back(std::make_unique<btCollisionObject>());
        statics.back()->setCollisionShape(shapes.back().get());
        statics.back()->setWorldTransform(
            pose(o->transform().transformPoint(box->center), o->transform().rotation()));
        world.addCollisionObject(statics.back().get());
      }
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.15f)));
    body(1250.f, shapes.back().get(), pose({0.f, 0.6f, 0.f}, Quaternion::identity()));
    for (WaypointContainer* r : routes) lanes.emplace_back(r->points(), r->closed);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.65f, 2.1f)));
    for (int i = 0; i < count; ++i) {
      const TrafficLane& lane = lanes[size_t(i) % lanes.size()];
      const int perLane = (count + int(lanes.size()) - 1) / int(lanes.size());
      const float along = lane.length() * float(i / int(lanes.size())) / float(perLane);
      btRigidBody* b = body(0.f, shapes.back().get(), pose(lane.pointAt(along), Quaternion::identity()));
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setActivationState(DISABLE_DEACTIVATION);
      cars.push_back({b, &lane, along});
    }
  }

  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }

  void frame() {
    for (Car& c : cars) {
      c.along = c.lane->wrap(c.along + kCarSpeed * kFrame);
      const Vector3 p = c.lane->pointAt(c.along) + Vector3{0.f, 0.8f, 0.f};
      c.body->getMotionState()->setWorldTransform(pose(p, Quaternion::lookRotation(c.lane->headingAt(c.along))));
    }
    world.stepSimulation(kFrame, 4, 0.02f);
  }
};

void BM_OpenWorldFrame(benchmark::State& state) {
  OpenWorld w(int(state.range(0)));
  for (auto _ : state) w.host.runFrame();
  state.counters["cars"] = double(w.spawner->cars.size());
}
BENCHMARK(BM_OpenWorldFrame)->Arg(8)->Arg(32)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_OpenWorldRawBullet(benchmark::State& state) {
  OpenWorld w(0);
  std::vector<WaypointContainer*> routes;
  for (const Ref<WaypointContainer>& r : w.spawner->routes) routes.push_back(r.get());
  RawWorld raw(w.host.world(), routes, int(state.range(0)));
  for (int i = 0; i < 60; ++i) raw.frame();
  for (auto _ : state) raw.frame();
  state.counters["cars"] = double(raw.cars.size());
  state.counters["statics"] = double(raw.statics.size());
}
BENCHMARK(BM_OpenWorldRawBullet)->Arg(8)->Arg(32)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

// The open world with no traffic at all: what the cars add is the difference.
void BM_OpenWorldFrameNoTraffic(benchmark::State& state) {
  OpenWorld w(0);
  for (auto _ : state) w.host.runFrame();
}
BENCHMARK(BM_OpenWorldFrameNoTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
