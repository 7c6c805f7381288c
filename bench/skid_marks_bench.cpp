// Cost of skid marks: 4 simple cars sliding sideways for 10 s of 60 Hz frames, every wheel laying
// a piece per frame (a wheel's pieces share one mesh object, each piece ending 5 s after it was
// laid), against the same scene with the wheels' mark components switched off. Reports ms of logic per frame and the pieces alive.
//   build/release/skid_marks_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "presentation/skidMarks.h"
#include "presentation/skid_trail.h"

namespace qz {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kCars = 4;

struct SlideScene {
  AssetLibrary lib{QZ_ASSET_DIR};
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  std::vector<Rigidbody*> bodies;

  explicit SlideScene(bool marks) {
    Input::reset();
    lib.loadProject();
    world = std::make_unique<World>();
    installSceneIo(*world, lib);
    physics = std::make_unique<PhysicsWorld>(*world);
    GameObject* g = world->createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {4000, 1, 4000};
    for (int k = 0; k < kCars; ++k) {
      GameObject* o = world->instantiate(*lib.templateAsset("Car_Simple"), {-30.f + 20.f * float(k), 0.3f, 0.f}, {});
      bodies.push_back(o->getComponent<Rigidbody>());
      if (!marks)
      {
        std::vector<skidMarks*> wheels;
        o->getComponentsInChildren(wheels);
        for (skidMarks* s : wheels) s->setEnabled(false);
      }
    }
    for (int i = 0; i < 30; ++i) world->frame(kFrame);  // settle
  }
  ~SlideScene() { world->destroyAllObjects(); }
  int pieces() const { return skidPiecesAlive(*world); }
  void frame() {
    for (Rigidbody* b : bodies) b->setVelocity({9.f, b->velocity().y, 0.f});  // a hard sideways slide
    Input::beginFrame();
    world->frame(kFrame);
  }
};

void slide(benchmark::State& state, bool marks) {
  Log::setPrintLevel(LogLevel::Warning);
  int most = 0;
  double seconds = 0.0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SlideScene scene(marks);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
      scene.frame();
      if (i % 60 == 59) most = std::max(most, scene.pieces());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += 600;
  }
  state.counters["ms_per_frame"] = seconds * 1e3 / frames;
  state.counters["pieces_alive"] = most;
}

void BM_FourCarsSlidingWithMarks(benchmark::State& state) { slide(state, true); }
void BM_FourCarsSlidingWithoutMarks(benchmark::State& state) { slide(state, false); }
BENCHMARK(BM_FourCarsSlidingWithMarks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FourCarsSlidingWithoutMarks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
