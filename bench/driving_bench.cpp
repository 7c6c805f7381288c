// Driving figures of the players' cars, measured through the real physics and the real scenes:
// a report of what the cars and the chase camera do, not a timing. Run it from a Release build:
//   build/release/driving_bench
//
// 1. Each driver's car (the car template with the driver's id) on a flat test ground:
//    0-100 km/h, top speed, 100-0 braking distance; lateral acceleration at full lock with the
//    speed held at 50 and 100 km/h; the speed that full throttle reaches with the steering held;
//    a 90° city corner (two 12 m roads) entered at 50 km/h by a keyboard driver (digital keys:
//    each key fully on or off), its time and whether a wheel touched the grass.
// 2. The chase camera: the car's box projected at 1280x720 at 0, 50, 100 km/h and top speed.
// 3. The open-world scene as the game runs it: throttle held on the grass; the gear the
//    dashboard shows against the gear engaged through a full acceleration; a car driven off the
//    map's edge; the camera while the car reverses into a building.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render_data/camera.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/customization_loader.h"
#include "platform/vehicle/dashboard_inputs.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {
namespace {

constexpr float kFrame = 1.f / 60.f;  // the game's frame
constexpr int kDrivers = 4;
constexpr float kG = 9.81f;

float kmh(const Car& car) { return car.speed; }

// ---------------------------------------------------------------- the test ground

// A flat grass field 8 km long with a road surface 600 m wide down its middle for the straight
// runs and the circles, and beside it a city corner: a road along +Z that meets a road along +X,
// both 12 m wide. Road tops are 2 cm above the grass, as in the open world.
struct TestGround {
  AssetLibrary lib{QZ_ASSET_DIR};
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  int roadLayer = 0;

  TestGround() {
    Input::reset();
    lib.loadProject();
    world = std::make_unique<World>();
    installSceneIo(*world, lib);
    physics = std::make_unique<PhysicsWorld>(*world);
    VehicleSettings::reload();
    roadLayer = LayerMask::nameToLayer("Road");
    box("Grass", {0.f, -0.5f, 0.f}, {2600.f, 1.f, 8000.f}, 0);
    box("Track", {0.f, -0.24f, 0.f}, {600.f, 0.52f, 8000.f}, roadLayer);
    box("Approach", {1000.f, -0.24f, -100.f}, {12.f, 0.52f, 212.f}, roadLayer);
    box("Exit", {1100.f, -0.24f, 0.f}, {212.f, 0.52f, 12.f}, roadLayer);
  }
  ~TestGround() {
    world->destroyAllObjects();
    Input::reset();
  }
  void box(const char* name, Vector3 at, Vector3 size, int layer) {
    GameObject* o = world->createObject(name);
    o->transform().setPosition(at);
    o->setLayer(layer);
    o->addComponent<BoxCollider>()->size = size;
  }
  // The car template with a driver's id, set before the car wakes as a scene's override is.
  Car* spawn(int driver, Vector3 at, float yaw = 0.f) {
    GameObject* holder = world->createObject("Holder");
    holder->setActive(false);
    const TemplateAsset* t = lib.templateAsset("Car_Sport");
    GameObject* o = world->instantiate(*t, at, Quaternion::euler(0.f, yaw, 0.f), &holder->transform());
    if (auto* c = o->getComponent<CustomizationLoader>()) c->playerID = driver;
    holder->setActive(true);
    return o->getComponent<Car>();
  }
  void frame() {
    Input::beginFrame();
    world->frame(kFrame);
  }
  void run(float seconds, const std::function<void()>& everyFrame = {}) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) {
      frame();
      if (everyFrame) everyFrame();
    }
  }
};

void pedals(float vertical, float horizontal = 0.f) {
  Input::setAxis("Vertical", vertical);
  Input::setAxis("Horizontal", horizontal);
}

// Analog accelerator that holds a speed (a cruise control, for the steady-state figures).
void holdSpeed(const Car& car, float target, float horizontal) {
  const float error = target - kmh(car);
  pedals(error < -3.f ? -0.3f : Mathf::clamp(error * 0.25f + 0.35f, 0.f, 1.f), horizontal);
}

// Full throttle from rest until `target`; seconds, or -1 when it never gets there in `limit`.
float timeTo(TestGround& g, Car& car, float target, float limit) {
  float t = 0.f;
  pedals(1.f);
  while (t < limit) {
    g.frame();
    t += kFrame;
    if (kmh(car) >= target) return t;
  }
  return -1.f;
}

struct CarFigures {
  float zeroTo100 = -1.f, topSpeed = 0.f, braking100 = 0.f;
  float latG50 = 0.f, held50 = 0.f, latG100 = 0.f, held100 = 0.f;
  float steered[3] = {0.f, 0.f, 0.f};  // speed after 10 s of full throttle, steering 0.1, 0.5, 1
  float cornerTime = -1.f, cornerMinSpeed = 0.f, cornerMaxG = 0.f;
  bool cornerOffRoad = false, cornerMade = false;
};

float measureTopSpeed(int driver, float& zeroTo100) {
  TestGround g;
  Car* car = g.spawn(driver, {0.f, 0.3f, -3900.f});
  g.run(1.f);
  zeroTo100 = timeTo(g, *car, 100.f, 30.f);
  float top = 0.f;
  g.run(50.f, [&] { top = std::max(top, kmh(*car)); });
  return top;
}

float measureBraking(int driver) {
  TestGround g;
  Car* car = g.spawn(driver, {0.f, 0.3f, -3900.f});
  g.run(1.f);
  if (timeTo(g, *car, 100.f, 40.f) < 0.f) return -1.f;
  const float from = car->transform().position().z;
  pedals(-1.f);
  for (int i = 0; i < 1200 && car->forwardSpeed() > 0.5f; ++i) g.frame();
  return car->transform().position().z - from;
}

// Speed held, full lock to the right: the mean lateral acceleration (g) of the last 2 s of 6 s,
// and the speed the car kept.
void measureLateral(int driver, float target, float& g_, float& held) {
  TestGround g;
  Car* car = g.spawn(driver, {0.f, 0.3f, -3000.f});
  g.run(1.f);
  for (int i = 0; i < 3000 && kmh(*car) < target; ++i) {
    pedals(1.f);
    g.frame();
  }
  Vector3 last = car->rigid->velocity();
  double sum = 0.0;
  int n = 0;
  float t = 0.f;
  g.run(6.f, [&] {
    holdSpeed(*car, target, 1.f);
    t += kFrame;
    const Vector3 v = car->rigid->velocity();
    const Vector3 a = (v - last) / kFrame;
    last = v;
    if (t < 4.f) return;
    const Vector3 flatV{v.x, 0.f, v.z};
    if (flatV.sqrMagnitude() < 0.01f) return;
    const Vector3 dir = flatV.normalized();
    const Vector3 flatA{a.x, 0.f, a.z};
    const Vector3 lateral = flatA - dir * Vector3::dot(flatA, dir);
    sum += lateral.magnitude() / kG;
    ++n;
  });
  g_ = n ? float(sum / n) : 0.f;
  held = kmh(*car);
}

float measureSteeredThrottle(int driver, float steer) {
  TestGround g;
  Car* car = g.spawn(driver, {0.f, 0.3f, -2000.f});
  g.run(1.f);
  pedals(1.f, steer);
  g.run(10.f);
  return kmh(*car);
}

// The corner: the approach road runs along +Z at x = 1000 up to z = 6, the exit road along +X
// from x = 994 at z = 0. A keyboard driver follows the widest line a player takes (3 m inside
// the outer edges, an arc of 24 m past the inner corner) by pressing one steering key or
// neither, and holds 50 km/h by pressing the accelerator below it and letting go above it.
struct CornerPath {
  static constexpr float kX = 1000.f, kR = 22.f, kLine = 3.f;
  Vector3 centre() const { return {kX - kLine + kR, 0.f, kLine - kR}; }
  // The nearest point of the line ahead of `p`, `ahead` metres further along it.
  Vector3 lookAhead(const Vector3& p, float ahead) const {
    const Vector3 c = centre();
    const float approachEnd = c.z;  // the arc starts where the approach line reaches the centre's z
    const float arcLength = kR * Mathf::PI * 0.5f;
    // Distance along the line of the nearest point.
    float s;
    if (p.z <= approachEnd && p.x < c.x) {
      s = p.z - approachEnd;
    } else if (p.x >= c.x) {
      s = arcLength + (p.x - c.x);
    } else {
      const float angle = std::atan2(p.z - c.z, -(p.x - c.x));  // 0 at the arc's start, 90° at its end
      s = Mathf::clamp(angle, 0.f, Mathf::PI * 0.5f) * kR;
    }
    s += ahead;
    if (s <= 0.f) return {kX - kLine, 0.f, approachEnd + s};
    if (s >= arcLength) return {c.x + (s - arcLength), 0.f, kLine};
    const float a = s / kR;
    return {c.x - kR * std::cos(a), 0.f, c.z + kR * std::sin(a)};
  }
};

void measureCorner(int driver, CarFigures& f) {
  TestGround g;
  const CornerPath path;
  Car* car = g.spawn(driver, {CornerPath::kX - CornerPath::kLine, 0.35f, -195.f});
  g.run(1.f);
  float t = 0.f, started = -1.f;
  f.cornerMinSpeed = 1e9f;
  Vector3 last = car->rigid->velocity();
  std::array<float, 15> recent{};
  for (int i = 0; i < int(40.f / kFrame); ++i) {
    const Vector3 p = car->transform().position();
    // Keys: one steering key or neither, the accelerator on or off.
    const Vector3 aim = path.lookAhead(p, std::max(6.f, car->speed / 3.6f * 0.7f));
    const Vector3 toAim = Quaternion::inverse(car->transform().rotation()) * (aim - p);
    const float bearing = std::atan2(toAim.x, toAim.z) * Mathf::Rad2Deg;
    const float key = bearing > 2.f ? 1.f : bearing < -2.f ? -1.f : 0.f;
    pedals(kmh(*car) < 50.f ? 1.f : 0.f, key);
    g.frame();
    const Vector3 v = car->rigid->velocity();
    const Vector3 a = (v - last) / kFrame;
    last = v;
    const Vector3 q = car->transform().position();
    const bool inCorner = q.z > -40.f && q.x < CornerPath::kX + 40.f;
    if (inCorner && started < 0.f) started = t;
    t += kFrame;
    if (started >= 0.f && inCorner) {
      f.cornerMinSpeed = std::min(f.cornerMinSpeed, kmh(*car));
      const Vector3 flatA{a.x, 0.f, a.z};
      const Vector3 flatV{v.x, 0.f, v.z};
      if (flatV.sqrMagnitude() > 1.f) {
        // The lateral acceleration held for a quarter of a second, not one frame's jolt.
        const Vector3 dir = flatV.normalized();
        recent[size_t(i) % recent.size()] = (flatA - dir * Vector3::dot(flatA, dir)).magnitude() / kG;
        float mean = 0.f;
        for (float r : recent) mean += r;
        f.cornerMaxG = std::max(f.cornerMaxG, mean / float(recent.size()));
      }
      for (const CarWheel& w : car->wheels) {
        WheelHit hit;
        if (!w.wheel->getGroundHit(hit) || !hit.collider || hit.collider->gameObject().layer() != g.roadLayer)
          f.cornerOffRoad = true;
      }
    }
    if (q.x >= CornerPath::kX + 40.f && started >= 0.f) {
      f.cornerTime = t - started;
      f.cornerMade = std::fabs(q.z) < 6.f;
      return;
    }
    if (q.z > 60.f || q.x > CornerPath::kX + 300.f) break;
  }
}

// ---------------------------------------------------------------- the chase camera

struct ScreenSize {
  float width = 0.f, height = 0.f;
};

ScreenSize projectedBox(const Camera& cam, const Car& car) {
  const auto* box = car.getComponent<BoxCollider>();
  const Vector3 h = box->size * 0.5f;
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local = box->center + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    const Vector3 s = cam.worldToScreenPoint(car.transform().transformPoint(local));
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y);
    y1 = std::max(y1, s.y);
  }
  return {x1 - x0, y1 - y0};
}

struct CameraFigures {
  ScreenSize at[4];  // 0, 50, 100 km/h, top speed
  float speedAt[4] = {};
  float distance[4] = {};
};

CameraFigures measureCamera(int driver) {
  Screen::setSize(1280, 720);
  TestGround g;
  Car* car = g.spawn(driver, {0.f, 0.3f, -3900.f});
  GameObject* camObj = g.world->createObject("Camera");
  auto* cam = camObj->addComponent<Camera>();
  auto* chase = camObj->addComponent<ChaseCamera>();
  chase->setTarget(car);
  CameraFigures f;
  // Means over the last second of each steady stretch.
  auto sample = [&](int slot, float seconds, const std::function<void()>& drive) {
    float t = 0.f, w = 0.f, h = 0.f, d = 0.f, v = 0.f;
    int n = 0;
    g.run(seconds, [&] {
      drive();
      t += kFrame;
      if (t < seconds - 1.f) return;
      cam->fieldOfView = chase->fieldOfView;
      const ScreenSize s = projectedBox(*cam, *car);
      w += s.width;
      h += s.height;
      d += Vector3::distance(camObj->transform().position(), car->transform().position());
      v += kmh(*car);
      ++n;
    });
    f.at[slot] = {w / float(n), h / float(n)};
    f.distance[slot] = d / float(n);
    f.speedAt[slot] = v / float(n);
  };
  pedals(0.f);
  sample(0, 2.f, [] {});
  const float targets[2] = {50.f, 100.f};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 3000 && kmh(*car) < targets[k]; ++i) {
      pedals(1.f);
      g.frame();
    }
    sample(1 + k, 5.f, [&] { holdSpeed(*car, targets[k], 0.f); });
  }
  sample(3, 50.f, [] { pedals(1.f); });
  Screen::reset();
  return f;
}

// ---------------------------------------------------------------- the open world

struct OpenWorld {
  GameHost host;
  Car* car = nullptr;
  Text* gear = nullptr;
  Text* kmhText = nullptr;
  Text* rpmText = nullptr;

  OpenWorld() : host(GameOptions{.startScene = "QZ_Gameplay_OpenWorld", .memoryPrefs = true}) {}
  bool start() {
    Log::setMuted(true);
    if (!host.start()) return false;
    Input::reset();
    for (int i = 0; i < 30; ++i) host.runFrame();
    GameObject* o = host.world().findByPath("/FreeModeCars/Car_0");
    car = o ? o->getComponent<Car>() : nullptr;
    auto text = [&](const char* path) {
      GameObject* t = host.world().findByPath(path);
      return t ? t->getComponent<Text>() : nullptr;
    };
    gear = text("/DriveHUD/CarConditionUI/Dashboard/Gauges/Gear/Value");
    kmhText = text("/DriveHUD/CarConditionUI/Dashboard/Gauges/KMH/Value");
    rpmText = text("/DriveHUD/CarConditionUI/Dashboard/Gauges/RPM/Value");
    return car && gear && kmhText && rpmText;
  }
  ~OpenWorld() {
    host.stop();
    Input::reset();
    Log::setMuted(false);
  }
  void place(Vector3 at, float yaw) {
    put(at, Quaternion::euler(0.f, yaw, 0.f));
    for (int i = 0; i < 60; ++i) host.runFrame();
  }
  // Standing still there (through the car's state, which every version of the car has).
  void put(Vector3 at, Quaternion rotation) {
    Car::State s = car->captureState();
    s.position = at;
    s.rotation = rotation;
    s.velocity = s.angularVelocity = Vector3::zero();
    s.currentGear = 0;
    car->restoreState(s);
  }
  void run(float seconds, const std::function<void()>& everyFrame = {}) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) {
      host.runFrame();
      if (everyFrame) everyFrame();
    }
  }
  // What the gear engaged reads as: the forward gear's number, "R" backwards, "N" in neutral.
  std::string engaged() const {
    if (car->NGear) return "N";
    if (car->direction < 0) return "R";
    return std::to_string(car->currentGear + 1);
  }
};

void openWorldReport() {
  std::printf("\n== The open world as the game runs it (QZ_Gameplay_OpenWorld, car 0, 60 frames/s)\n");
  {
    OpenWorld w;
    if (!w.start()) {
      std::printf("the open world did not start\n");
      return;
    }
    // Grass east of the main street, clear of hedges and buildings for 300 m.
    std::printf("\nGrass, throttle held from rest, straight on (x = 20 m):\n");
    std::printf("%6s %8s %8s %6s %8s\n", "t (s)", "km/h", "rpm", "shown", "engaged");
    w.place({20.f, 0.1f, -200.f}, 0.f);
    pedals(1.f);
    for (int s = 1; s <= 8; ++s) {
      w.run(1.f);
      std::printf("%6d %8.1f %8.0f %6s %8s\n", s, w.car->speed, w.car->engineRPM, w.gear->text.c_str(),
                  w.engaged().c_str());
    }
    std::printf("\nGrass at 25 km/h, throttle held, steering 0.3 right:\n");
    std::printf("%6s %8s %8s %6s %8s\n", "t (s)", "km/h", "rpm", "shown", "engaged");
    w.place({20.f, 0.1f, -200.f}, 0.f);
    for (int i = 0; i < 600 && w.car->speed < 25.f; ++i) {
      pedals(1.f);
      w.run(kFrame);
    }
    pedals(1.f, 0.3f);
    for (int s = 0; s <= 4; ++s) {
      if (s) w.run(0.5f);
      std::printf("%6.1f %8.1f %8.0f %6s %8s\n", s * 0.5f, w.car->speed, w.car->engineRPM, w.gear->text.c_str(),
                  w.engaged().c_str());
    }
  }
  {
    OpenWorld w;
    if (!w.start()) return;
    std::printf("\nGear shown against gear engaged, full throttle down the main street (500 m):\n");
    w.place({0.f, 0.1f, -245.f}, 0.f);
    pedals(1.f);
    int frames = 0, wrong = 0;
    std::map<std::string, float> firstWrong;  // "shown/engaged" -> speed when first seen
    int highest = 0;
    float endSpeed = 0.f;
    w.run(25.f, [&] {
      if (w.car->transform().position().z > 245.f) return;
      ++frames;
      endSpeed = w.car->speed;
      highest = std::max(highest, w.car->currentGear + 1);
      const std::string e = w.engaged();
      if (w.gear->text != e) {
        ++wrong;
        firstWrong.emplace(w.gear->text + " shown, " + e + " engaged", w.car->speed);
      }
    });
    std::printf("  %d of %d frames wrong (top gear reached %d, %.0f km/h)\n", wrong, frames, highest, endSpeed);
    for (const auto& [what, at] : firstWrong) std::printf("  %s, first at %.0f km/h\n", what.c_str(), at);
  }
  {
    OpenWorld w;
    if (!w.start()) return;
    std::printf("\nOff the map's north edge (ground ends at z = 300), full throttle from the ring road:\n");
    w.place({0.f, 0.1f, 200.f}, 0.f);
    pedals(1.f);
    float maxShown = 0.f, lowest = 1e9f;
    bool leftMap = false;
    w.run(12.f, [&] {
      maxShown = std::max(maxShown, float(std::atof(w.kmhText->text.c_str())));
      const Vector3 p = w.car->transform().position();
      lowest = std::min(lowest, p.y);
      leftMap = leftMap || std::fabs(p.x) > 300.f || std::fabs(p.z) > 300.f;
    });
    pedals(0.f);
    w.run(4.f, [&] { maxShown = std::max(maxShown, float(std::atof(w.kmhText->text.c_str()))); });
    const Vector3 p = w.car->transform().position();
    WheelHit hit;
    bool onRoad = false;
    for (const CarWheel& cw : w.car->wheels)
      if (cw.wheel->getGroundHit(hit) && hit.collider && hit.collider->gameObject().layer() == LayerMask::nameToLayer("Road"))
        onRoad = true;
    std::printf("  left the map: %s; lowest y %.0f m; highest speed read-out %.0f km/h\n", leftMap ? "yes" : "no",
                lowest, maxShown);
    std::printf("  after 16 s: at (%.0f, %.1f, %.0f), upright %s, wheels on a road %s\n", p.x, p.y, p.z,
                w.car->transform().up().y > 0.9f ? "yes" : "no", onRoad ? "yes" : "no");
  }
  {
    OpenWorld w;
    if (!w.start()) return;
    std::printf("\nA car past the north wall, over the void (dropped at z = 320), and one on its roof:\n");
    auto watch = [&](const char* what, Vector3 at, Vector3 euler) {
      w.put(at, Quaternion::euler(euler.x, euler.y, euler.z));
      float t = 0.f, back = -1.f, maxShown = 0.f;
      pedals(0.f);
      w.run(10.f, [&] {
        t += kFrame;
        maxShown = std::max(maxShown, float(std::atof(w.kmhText->text.c_str())));
        // Back: upright on the map, standing.
        const Vector3 p = w.car->transform().position();
        if (back < 0.f && w.car->transform().up().y > 0.95f && std::fabs(p.x) < 300.f && std::fabs(p.z) < 300.f &&
            p.y > -1.f && w.car->speed < 1.f)
          back = t;
      });
      WheelHit hit;
      int onRoad = 0;
      for (const CarWheel& cw : w.car->wheels)
        onRoad += cw.wheel->getGroundHit(hit) && hit.collider &&
                  hit.collider->gameObject().layer() == LayerMask::nameToLayer("Road");
      const Vector3 p = w.car->transform().position();
      std::printf("  %-18s put back after %5.2f s (-1: never) at (%.0f, %.1f, %.0f), %d wheels on a road, upright %s, "
                  "highest read-out %.0f km/h\n",
                  what, back, p.x, p.y, p.z, onRoad, w.car->transform().up().y > 0.95f ? "yes" : "no", maxShown);
    };
    watch("over the void:", {0.f, 3.f, 320.f}, {0.f, 0.f, 0.f});
    watch("on its roof:", {-2.f, 1.5f, 60.f}, {0.f, 30.f, 180.f});
  }
  {
    OpenWorld w;
    if (!w.start()) return;
    std::printf("\nReversing into a building (Block_0's south face, z = 45), 6 s of full reverse:\n");
    w.place({40.f, 0.1f, 32.f}, 180.f);
    GameObject* camObj = w.host.world().findByPath("/VKS_Camera");
    PhysicsWorld* physics = PhysicsWorld::of(w.host.world());
    pedals(-1.f);
    int inside = 0, frames = 0;
    w.run(6.f, [&] {
      ++frames;
      const Vector3 c = camObj->transform().position();
      const int mask = ~((1 << LayerMask::nameToLayer("PlayerCar")) | (1 << kIgnoreRaycastLayer));
      if (physics->checkSphere(c, 0.1f, mask, QueryTriggerInteraction::Ignore)) ++inside;
    });
    std::printf("  camera inside geometry in %d of %d frames; car at z = %.1f\n", inside, frames,
                w.car->transform().position().z);
  }
}

}  // namespace
}  // namespace qz

int main() {
  using namespace qz;
  registerGame();
  Log::setMuted(true);
  std::printf("== Each driver's car on flat ground (frames of 1/60 s; fixed step 0.02 s)\n\n");
  std::printf("%-6s %9s %9s %9s | %8s %7s %8s %7s | %21s | %7s %8s %6s %9s %7s\n", "driver", "0-100 s", "top km/h",
              "100-0 m", "g@50", "held", "g@100", "held", "full throttle + steer", "corner", "min km/h", "max g",
              "off road", "exit");
  std::printf("%-6s %9s %9s %9s | %8s %7s %8s %7s | %6s %6s %7s | %7s %8s %6s %9s %7s\n", "", "", "", "", "lock", "km/h",
              "lock", "km/h", "0.1", "0.5", "1.0", "s", "", "", "", "");
  std::vector<CameraFigures> cams;
  for (int d = 0; d < kDrivers; ++d) {
    CarFigures f;
    f.topSpeed = measureTopSpeed(d, f.zeroTo100);
    f.braking100 = measureBraking(d);
    measureLateral(d, 50.f, f.latG50, f.held50);
    measureLateral(d, 100.f, f.latG100, f.held100);
    const float steers[3] = {0.1f, 0.5f, 1.f};
    for (int k = 0; k < 3; ++k) f.steered[k] = measureSteeredThrottle(d, steers[k]);
    measureCorner(d, f);
    std::printf("%-6d %9.2f %9.1f %9.1f | %8.2f %7.0f %8.2f %7.0f | %6.0f %6.0f %7.0f | %7.2f %8.0f %6.2f %9s %7s\n", d,
                f.zeroTo100, f.topSpeed, f.braking100, f.latG50, f.held50, f.latG100, f.held100, f.steered[0],
                f.steered[1], f.steered[2], f.cornerTime, f.cornerMinSpeed, f.cornerMaxG,
                f.cornerOffRoad ? "yes" : "no", f.cornerMade ? "road" : "missed");
    cams.push_back(measureCamera(d));
  }
  std::printf("\n== The chase camera (TPS): the car's box on a 1280x720 screen, width x height in pixels\n\n");
  std::printf("%-6s %16s %16s %16s %16s %12s %10s\n", "driver", "at rest", "50 km/h", "100 km/h", "top speed",
              "top km/h", "spread");
  for (int d = 0; d < kDrivers; ++d) {
    const CameraFigures& c = cams[size_t(d)];
    float worst = 0.f;
    char cell[4][32];
    for (int k = 0; k < 4; ++k) {
      worst = std::max({worst, std::fabs(c.at[k].width / c.at[0].width - 1.f),
                        std::fabs(c.at[k].height / c.at[0].height - 1.f)});
      std::snprintf(cell[k], sizeof cell[k], "%5.0f x %4.0f", c.at[k].width, c.at[k].height);
    }
    std::printf("%-6d %16s %16s %16s %16s %12.0f %9.0f%%\n", d, cell[0], cell[1], cell[2], cell[3], c.speedAt[3],
                worst * 100.f);
  }
  std::printf("(spread: the largest change of the width or height from the size at rest; camera distance %.1f, %.1f, %.1f, "
              "%.1f m)\n",
              cams[0].distance[0], cams[0].distance[1], cams[0].distance[2], cams[0].distance[3]);
  openWorldReport();
  return 0;
}
