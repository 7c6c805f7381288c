// Physics step costs. The driving scene of a level: 300 static boxes (ground and scenery), 20 cars
// (a body on four wheels, rear wheels driven) and 30 loose props, stepped once by the fixed step
// through our layer, and the same scene built directly on Bullet (its ray-cast vehicle for the
// cars) stepped the same way in the same run, for the layer's overhead. The argument multiplies
// every kind of body (1, 4, 16). Then the cost of handing contacts to components: 200 bodies
// resting in trigger volumes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_box.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/log.h"

namespace qz {
namespace {

constexpr float kStep = 0.02f;
constexpr int kStaticBoxes = 300, kCars = 20, kProps = 30;
constexpr float kCarMass = 1200.f, kWheelRadius = 0.35f, kTravel = 0.2f, kMotorTorque = 300.f;
// The layer's defaults: friction of every surface, and the speed a body falls asleep below (a
// Rigidbody's sleep threshold of 0.005 as kinetic energy per unit mass).
constexpr float kFriction = 0.775f, kSleepSpeed = 0.1f;
// Drag keeps the cars crawling, so that they stay on the ground for any number of iterations.
constexpr float kCarDrag = 0.5f;

// Where things stand, shared by both builds of the scene.
struct Layout {
  struct Box {
    Vector3 at, size;
  };
  std::vector<Box> statics;
  std::vector<Vector3> cars, props;
  Vector3 wheelSpots[4] = {{-0.8f, 0.f, 1.3f}, {0.8f, 0.f, 1.3f}, {-0.8f, 0.f, -1.3f}, {0.8f, 0.f, -1.3f}};

  explicit Layout(int scale) {
    statics.push_back({{0.f, -0.5f, 0.f}, {4000.f, 1.f, 4000.f}});  // the ground
    for (int i = 1; i < kStaticBoxes * scale; ++i) {
      // Scenery along both sides of the car lanes: kerbs, walls, buildings.
      const int row = i % 30, col = i / 30;
      const float x = (col % 2 == 0 ? -1.f : 1.f) * (60.f + 8.f * float(col));
      statics.push_back({{x, 1.f, -150.f + 10.f * float(row)}, {4.f, 2.f + float(i % 5), 4.f}});
    }
    // More cars line up in rows behind the first, more props in rows beyond the first.
    for (int i = 0; i < kCars * scale; ++i) cars.push_back({-50.f + 5.f * float(i % kCars), 0.45f, -12.f * float(i / kCars)});
    for (int i = 0; i < kProps * scale; ++i)
      props.push_back({-45.f + 3.f * float(i % kProps), 0.25f + 0.3f * float(i % 2), 40.f + 3.f * float(i / kProps)});
  }
};

const Layout& layout(int scale) {
  static std::map<int, std::unique_ptr<Layout>> layouts;
  auto& l = layouts[scale];
  if (!l) l = std::make_unique<Layout>(scale);
  return *l;
}

// ---------------------------------------------------------------- through our layer

struct LayerScene {
  World world;
  PhysicsWorld physics{world};

  explicit LayerScene(int scale) {
    const Layout& l = layout(scale);
    for (const Layout::Box& b : l.statics) {
      GameObject* o = world.createObject("Static");
      o->transform().setPosition(b.at);
      o->addComponent<BoxCollider>()->size = b.size;
    }
    for (const Vector3& at : l.cars) {
      GameObject* car = world.createObject("Car");
      car->transform().setPosition(at);
      auto* rb = car->addComponent<Rigidbody>();
      rb->setMass(kCarMass);
      rb->setDrag(kCarDrag);
      rb->setCenterOfMass({0.f, 0.2f, 0.f});
      auto* shell = car->addComponent<BoxCollider>();
      shell->size = {1.8f, 0.5f, 4.2f};
      shell->center = {0.f, 0.4f, 0.f};
      for (int w = 0; w < 4; ++w) {
        GameObject* wo = world.createObject("Wheel", &car->transform());
        wo->transform().setLocalPosition(l.wheelSpots[w]);
        auto* wheel = wo->addComponent<WheelCollider>();
        wheel->radius = kWheelRadius;
        wheel->suspensionDistance = kTravel;
        wheel->spring = 50000.f;
        wheel->damper = 5000.f;
        wheel->motorTorque = w >= 2 ? kMotorTorque : 0.f;
      }
    }
    for (size_t i = 0; i < l.props.size(); ++i) {
      GameObject* p = world.createObject("Prop");
      p->transform().setPosition(l.props[i]);
      if (i % 2 == 0)
        p->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
      else
        p->addComponent<SphereCollider>()->radius = 0.3f;
      p->addComponent<Rigidbody>()->setMass(20.f);
    }
    for (int i = 0; i < 50; ++i) physics.simulate(kStep);  // settled, cars rolling
  }
};

// ---------------------------------------------------------------- straight on Bullet

// Bullet's default vehicle ray caster, except that boxes are met by the exact ray test the layer
// uses (Bullet's approximate cast misses the top of the 4 km ground box; its exact GJK cast hits it
// at about 12,000 instructions a ray, which would measure ray algorithms, not the layer).
struct BoxExactRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    float f;
    btVector3 n;
    if (physics_detail::rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld,
                               f, n) && f < m_closestHitFraction) {
      btCollisionWorld::LocalRayResult r(o, nullptr, n, f);
      const_cast<BoxExactRay*>(this)->addSingleResult(r, true);
    }
    return false;
  }
};

struct BoxExactRaycaster : btVehicleRaycaster {
  btDynamicsWorld* world;
  explicit BoxExactRaycaster(btDynamicsWorld* w) : world(w) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    BoxExactRay ray(from, to);
    world->rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return body;
  }
};

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  BoxExactRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  static btTransform at(const Vector3& p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); }

  btRigidBody* addBody(float mass, btCollisionShape* shape, const Vector3& p) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform = at(p);
    ci.m_friction = kFriction;
    ci.m_linearSleepingThreshold = ci.m_angularSleepingThreshold = kSleepSpeed;
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  explicit RawScene(int scale) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Tuned the way our layer runs Bullet, so that the ratio measures the layer, not settings:
    // static geometry sleeps and its boxes are not refreshed every step; frictions and the speed
    // below which bodies fall asleep are the layer's defaults.
    world.setForceUpdateAllAabbs(false);
    const Layout& l = layout(scale);
    // Static geometry as fixed rigid bodies (Bullet's vehicle ray caster only stands on those), the
    // ground a box as in the layer's world.
    for (const Layout::Box& b : l.statics) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      btRigidBody::btRigidBodyConstructionInfo ci(0.f, nullptr, shapes.back().get());
      ci.m_startWorldTransform = at(b.at);
      ci.m_friction = kFriction;
      statics.push_back(std::make_unique<btRigidBody>(ci));
      world.addRigidBody(static_cast<btRigidBody*>(statics.back().get()));
      statics.back()->forceActivationState(ISLAND_SLEEPING);
    }
    tuning.m_suspensionStiffness = 50000.f / (kCarMass / 4.f);  // per unit of chassis mass
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_frictionSlip = 1.f;
    tuning.m_maxSuspensionTravelCm = kTravel * 100.f;
    for (const Vector3& p : l.cars) {
      auto compound = std::make_unique<btCompoundShape>(false);
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.25f, 2.1f)));
      compound->addChildShape(at({0.f, 0.2f, 0.f}), shapes.back().get());
      btRigidBody* chassis = addBody(kCarMass, compound.get(), p + Vector3{0.f, 0.2f, 0.f});
      chassis->setActivationState(DISABLE_DEACTIVATION);
      chassis->setDamping(0.4f, 0.05f);
      shapes.push_back(std::move(compound));
      auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
      vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const Vector3& s = l.wheelSpots[w];
        vehicle->addWheel(btVector3(s.x, s.y - 0.2f, s.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                          kWheelRadius, tuning, w < 2);
      }
      for (int w = 2; w < 4; ++w) vehicle->applyEngineForce(kMotorTorque / kWheelRadius, w);
      world.addVehicle(vehicle.get());
      vehicles.push_back(std::move(vehicle));
    }
    for (size_t i = 0; i < l.props.size(); ++i) {
      if (i % 2 == 0)
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
      else
        shapes.push_back(std::make_unique<btSphereShape>(0.3f));
      addBody(20.f, shapes.back().get(), l.props[i]);
    }
    for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0);
  }
  ~RawScene() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeRigidBody(static_cast<btRigidBody*>(s.get()));
  }
};

// The same number of steps on both sides, so that both worlds are compared in the same state (cars
// as far along, props as settled); about 0.1-0.3 s of stepping at each scale.
#define STEPS_AT_EACH_SCALE(bm)                                                   \
  BENCHMARK(bm)->Arg(1)->Iterations(1600)->Unit(benchmark::kMicrosecond);        \
  BENCHMARK(bm)->Arg(4)->Iterations(400)->Unit(benchmark::kMicrosecond);         \
  BENCHMARK(bm)->Arg(16)->Iterations(100)->Unit(benchmark::kMicrosecond)

void BM_DrivingSceneStep_Layer(benchmark::State& state) {
  Log::setMuted(true);
  LayerScene scene(int(state.range(0)));
  for (auto _ : state) scene.physics.simulate(kStep);
  state.counters["wheels_grounded"] = scene.physics.lastStepStats().wheelsGrounded;
  double speed = 0.0;
  for (Rigidbody* rb : scene.physics.rigidbodies())
    if (rb->mass() == kCarMass) speed += rb->velocity().magnitude() / double(kCars * state.range(0));
  state.counters["car_speed"] = speed;
}
STEPS_AT_EACH_SCALE(BM_DrivingSceneStep_Layer);

void BM_DrivingSceneStep_RawBullet(benchmark::State& state) {
  RawScene scene(int(state.range(0)));
  for (auto _ : state) scene.world.stepSimulation(kStep, 0);
  int grounded = 0;
  double speed = 0.0;
  for (const auto& v : scene.vehicles) {
    for (int w = 0; w < v->getNumWheels(); ++w) grounded += v->getWheelInfo(w).m_raycastInfo.m_isInContact;
    speed += v->getRigidBody()->getLinearVelocity().length() / double(kCars * state.range(0));
  }
  state.counters["wheels_grounded"] = grounded;
  state.counters["car_speed"] = speed;
}
STEPS_AT_EACH_SCALE(BM_DrivingSceneStep_RawBullet);

// Both scenes stepped alternately in one loop, so that the ratio sees the same machine state.
void BM_DrivingSceneStep_OverheadRatio(benchmark::State& state) {
  Log::setMuted(true);
  LayerScene layer(int(state.range(0)));
  RawScene raw(int(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double layerSeconds = 0.0, rawSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    layer.physics.simulate(kStep);
    const auto t1 = Clock::now();
    raw.world.stepSimulation(kStep, 0);
    const auto t2 = Clock::now();
    layerSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["layer_us"] = layerSeconds / n * 1e6;
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["overhead_ratio"] = rawSeconds > 0.0 ? layerSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_DrivingSceneStep_OverheadRatio)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- contact dispatch

class CountContacts : public Component {
 public:
  int64_t calls = 0;
  void onTriggerEnter(Collider&) override { ++calls; }
  void onTriggerStay(Collider&) override { ++calls; }
  void onTriggerExit(Collider&) override { ++calls; }
};

// 200 kinematic bodies (cars parked in zones), each resting inside its own trigger volume, with a
// listening component on both. With `sensing` off the bodies' layer ignores the volumes' layer:
// the same world with no pairs, the baseline the dispatch cost is measured against.
struct ZoneScene {
  static constexpr int kBodies = 200;
  World world;
  PhysicsWorld physics{world};
  std::vector<CountContacts*> listeners;

  explicit ZoneScene(bool sensing) {
    if (!sensing) physics.ignoreLayerCollision(8, 9);
    for (int i = 0; i < kBodies; ++i) {
      const Vector3 at{float(i % 20) * 6.f, 0.f, float(i / 20) * 6.f};
      GameObject* zone = world.createObject("Zone");
      zone->setLayer(9);
      zone->transform().setPosition(at);
      auto* box = zone->addComponent<BoxCollider>();
      box->size = {4.f, 4.f, 4.f};
      box->isTrigger = true;
      listeners.push_back(zone->addComponent<CountContacts>());
      GameObject* body = world.createObject("Parked");
      body->setLayer(8);
      body->transform().setPosition(at);
      body->addComponent<SphereCollider>()->radius = 0.5f;
      body->addComponent<Rigidbody>()->setIsKinematic(true);
      listeners.push_back(body->addComponent<CountContacts>());
    }
    for (int i = 0; i < 5; ++i) physics.simulate(kStep);
  }
};

void BM_TriggerContactDispatch(benchmark::State& state) {
  Log::setMuted(true);
  ZoneScene sensing(true), quiet(false);
  using Clock = std::chrono::steady_clock;
  double withPairs = 0.0, without = 0.0;
  int64_t callbacks = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sensing.physics.simulate(kStep);
    const auto t1 = Clock::now();
    quiet.physics.simulate(kStep);
    const auto t2 = Clock::now();
    withPairs += std::chrono::duration<double>(t1 - t0).count();
    without += std::chrono::duration<double>(t2 - t1).count();
    callbacks += sensing.physics.lastStepStats().callbacks;
  }
  int64_t heard = 0;
  for (CountContacts* c : sensing.listeners) heard += c->calls;
  benchmark::DoNotOptimize(heard);
  const double n = static_cast<double>(state.iterations());
  state.counters["pairs"] = sensing.physics.lastStepStats().triggerPairs;
  state.counters["callbacks_per_step"] = static_cast<double>(callbacks) / n;
  state.counters["step_us"] = withPairs / n * 1e6;
  state.counters["baseline_us"] = without / n * 1e6;
  // Sensing the pairs (narrow phase, gathering) and handing them to every component, per call.
  state.counters["ns_per_callback"] = callbacks > 0 ? (withPairs - without) / static_cast<double>(callbacks) * 1e9 : 0.0;
}
BENCHMARK(BM_TriggerContactDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
