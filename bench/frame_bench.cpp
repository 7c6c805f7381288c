// Whole headless frames of the real gameplay scenes, run by the game's own host with the player's
// car driving at part throttle: microseconds and heap allocations per frame after a warm-up. The open
// world also runs with extra cars on its ring road, each a copy of the car template driven by its
// AI driver (the bench's own stand-in for the city's traffic), for how the frame grows with cars.
//   build/release/frame_bench
// Counters: us_per_frame, allocs_per_frame, bytes_per_frame, frames_allocating (of the measured
// frames, how many allocated at all), cars (the extra ones) and player_kmh (that the car drove).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "platform/engine/world.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_ai.h"
#include "platform/vehicle/waypoint_container.h"
#include "../tests/support/counting_new.h"
#include "../tests/support/headless_game.h"


namespace qz {
namespace {

constexpr int kWarmUpFrames = 300;  // 5 s: scene started, car rolling, lists and caches grown
constexpr int kMeasuredFrames = 300;  // 5 s more: the open world's car is still on its straight

// A loop round the ring road, `inset` metres inside its centre line, driven clockwise.
GameObject* ringRoute(World& world, float inset) {
  auto at = [&](const char* road) { return world.find(road)->transform().position(); };
  const float north = at("/World/Roads/RingNorth").z - inset, south = at("/World/Roads/RingSouth").z + inset;
  const float east = at("/World/Roads/RingEast").x - inset, west = at("/World/Roads/RingWest").x + inset;
  GameObject* route = world.createObject("BenchRoute");
  auto* container = route->addComponent<WaypointContainer>();
  const Vector3 corners[4] = {{west, 0.f, north}, {east, 0.f, north}, {east, 0.f, south}, {west, 0.f, south}};
  for (int i = 0; i < 4; ++i) {
    const Vector3 from = corners[i], to = corners[(i + 1) % 4];
    for (int k = 0; k < 10; ++k) {
      GameObject* w = world.createObject("Waypoint", &route->transform());
      w->transform().setPosition(Vector3::lerp(from, to, float(k) / 10.f));
      container->waypoints.emplace_back(w);
    }
  }
  return route;
}

// `count` copies of the car template spread evenly over two lanes of the ring, on their AI.
void spawnRingCars(World& world, AssetLibrary& lib, int count) {
  if (count == 0) return;
  const TemplateAsset* car = lib.templateAsset("OpenWorld_StreetCar");
  for (int lane = 0; lane < 2; ++lane) {
    GameObject* route = ringRoute(world, lane == 0 ? -3.f : 3.f);
    auto* container = route->getComponent<WaypointContainer>();
    const std::vector<Vector3> points = container->points();
    const int inLane = count / 2 + (lane == 0 ? count % 2 : 0);
    for (int i = 0; i < inLane; ++i) {
      const float along = float(i) * float(points.size()) / float(inLane);
      const int k = int(along);
      const Vector3 from = points[size_t(k)], to = points[size_t(k + 1) % points.size()];
      const Vector3 p = Vector3::lerp(from, to, along - float(k)) + Vector3{0.f, 0.3f, 0.f};
      GameObject* o = world.instantiate(*car, p, Quaternion::lookRotation(to - from));
      Car* c = o->getComponent<Car>();
      c->canControl = false;
      if (auto* ai = o->getComponent<CarAI>()) {
        ai->targetSpeed = 50.f;
        ai->setWaypointContainer(container);
        ai->setEnabled(true);
      }
    }
  }
}

struct Game {
  std::filesystem::path dir;
  std::unique_ptr<GameHost> host;

  explicit Game(const std::string& scene) {
    const GameOptions options = headlessGameOptions("frame_bench", scene, 7);
    dir = options.dataDir;
    Input::reset();
    host = std::make_unique<GameHost>(options);
    if (!host->start()) host.reset();
  }
  ~Game() {
    if (host) host->stop();
    Input::reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Car* playerCar(World& world) {
  for (Car* c : world.findObjectsOfType<Car>())
    if (c->playerDriven()) return c;
  return nullptr;
}

void runFrames(benchmark::State& state, const std::string& scene, int extraCars) {
  Log::setMuted(true);
  Game game(scene);
  if (!game.host) {
    state.SkipWithError("the scene did not start");
    return;
  }
  World& world = game.host->world();
  AssetLibrary lib;
  lib.loadProject();
  spawnRingCars(world, lib, extraCars);
  // The open world takes its first second to hand the car over; the axes wait for it.
  for (int i = 0; i < 60; ++i) game.host->runFrame();
  // A mission level opens on its objective; closing it starts the drive up its road. In the open
  // world the car starts from the south end of Main Street, heading north along it (the extra cars
  // keep to the ring road, which it only crosses much later).
  if (world.findByPath("/Canvas/ObjectivePanel/Ok", false)) UiSystem::clickPath(world, "/Canvas/ObjectivePanel/Ok");
  if (Car* car = playerCar(world); car && scene == "QZ_Gameplay_OpenWorld") {
    car->placeAt({0.f, 0.1f, -200.f}, Quaternion::euler(0.f, 0.f, 0.f));
    for (int i = 0; i < 30; ++i) game.host->runFrame();
  }
  Input::setAxis("Vertical", 0.5f);
  for (int i = 0; i < kWarmUpFrames; ++i) game.host->runFrame();

  using Clock = std::chrono::steady_clock;
  double seconds = 0.0;
  long allocations = 0, bytes = 0, allocating = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long a0 = counting_new::allocations.load(std::memory_order_relaxed), b0 = counting_new::bytes.load(std::memory_order_relaxed);
    const auto t0 = Clock::now();
    game.host->runFrame();
    const auto t1 = Clock::now();
    const long a = counting_new::allocations.load(std::memory_order_relaxed) - a0;
    allocations += a;
    bytes += counting_new::bytes.load(std::memory_order_relaxed) - b0;
    allocating += a > 0;
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++frames;
  }
  const Car* player = playerCar(world);
  state.counters["us_per_frame"] = seconds / double(frames) * 1e6;
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  state.counters["bytes_per_frame"] = double(bytes) / double(frames);
  state.counters["frames_allocating"] = double(allocating);
  state.counters["cars"] = extraCars;
  state.counters["player_kmh"] = player ? player->speed : -1.f;
}

void BM_MissionFrame(benchmark::State& state) { runFrames(state, "QZ_Gameplay", 0); }
BENCHMARK(BM_MissionFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_OpenWorldFrame(benchmark::State& state) { runFrames(state, "QZ_Gameplay_OpenWorld", int(state.range(0))); }
BENCHMARK(BM_OpenWorldFrame)->Arg(0)->Arg(16)->Arg(64)->Arg(200)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
