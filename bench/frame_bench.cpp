// Whole headless frames of the real gameplay scenes, run by the game's own host with the player's
// car driving at part throttle: microseconds and heap allocations per frame after a warm-up. The open
// world runs with 0, 16, 64 and 200 cars of its own traffic (the scene's spawner set to that count),
// for how the frame grows with cars.
//   build/release/frame_bench
// Counters: us_per_frame, allocs_per_frame, bytes_per_frame, frames_allocating (of the measured
// frames, how many allocated at all), cars (the traffic on the roads), jump_backs (of the traffic, in
// the measured frames) and player_kmh (that the car drove).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "gadgets/SimpleTrafficCar.h"
#include "gadgets/TrafficSpawner.h"
#include "platform/engine/world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/car.h"
#include "../tests/support/counting_new.h"
#include "../tests/support/headless_game.h"


namespace qz {
namespace {

constexpr int kWarmUpFrames = 300;  // 5 s: scene started, car rolling, lists and caches grown
constexpr int kMeasuredFrames = 300;  // 5 s more: the open world's car is still on its straight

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

void runFrames(benchmark::State& state, const std::string& scene, int trafficCars) {
  Log::setMuted(true);
  Game game(scene);
  if (!game.host) {
    state.SkipWithError("the scene did not start");
    return;
  }
  World& world = game.host->world();
  TrafficSpawner* traffic = nullptr;
  if (GameObject* o = world.findByPath("/Traffic/Cars", false)) traffic = o->getComponent<TrafficSpawner>();
  if (trafficCars >= 0) {
    if (!traffic) {
      state.SkipWithError("the scene has no traffic spawner");
      return;
    }
    traffic->SetCount(trafficCars);
  }
  // The open world takes its first second to hand the car over; the axes wait for it.
  for (int i = 0; i < 60; ++i) game.host->runFrame();
  // A mission level opens on its objective; closing it starts the drive up its road. In the open
  // world the car starts from the south end of Main Street, heading north along it (the traffic
  // keeps to its lanes on the outer roads, which it does not reach in the measured frames).
  if (world.findByPath("/Canvas/ObjectivePanel/Ok", false)) UiSystem::clickPath(world, "/Canvas/ObjectivePanel/Ok");
  if (Car* car = playerCar(world); car && scene == "QZ_Gameplay_OpenWorld") {
    car->placeAt({0.f, 0.1f, -200.f}, Quaternion::euler(0.f, 0.f, 0.f));
    for (int i = 0; i < 30; ++i) game.host->runFrame();
  }
  Input::setAxis("Vertical", 0.5f);
  for (int i = 0; i < kWarmUpFrames; ++i) game.host->runFrame();

  // Each jump-back starts a routine, whose frame is a heap allocation: counted to tell them apart.
  auto jumpBacks = [&] {
    long n = 0;
    if (traffic)
      for (const Ref<SimpleTrafficCar>& c : traffic->cars)
        if (const SimpleTrafficCar* car = c.get()) n += car->jumpBacks;
    return n;
  };
  const long jumpBacks0 = jumpBacks();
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
  state.counters["jump_backs"] = double(jumpBacks() - jumpBacks0);
  state.counters["cars"] = traffic ? double(traffic->cars.size()) : 0.0;
  state.counters["player_kmh"] = player ? player->speed : -1.f;
}

void BM_MissionFrame(benchmark::State& state) { runFrames(state, "QZ_Gameplay", -1); }
BENCHMARK(BM_MissionFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_OpenWorldFrame(benchmark::State& state) { runFrames(state, "QZ_Gameplay_OpenWorld", int(state.range(0))); }
BENCHMARK(BM_OpenWorldFrame)->Arg(0)->Arg(16)->Arg(64)->Arg(200)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
