// Cost of the fortune wheel in the shipped main menu: a frame of game logic while it spins (the
// easing, the light chasers, the 2D physics of 24 pegs and triggers against the pointer, the
// ticks), and what its plane view hands the window to draw each frame.
//   build/release/fortune_wheel_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "menus/QZ_MainMenu.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "platform/ui/plane_view.h"
#include "rewards/FortuneWheel.h"

namespace qz {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct WheelScene {
  MemoryPrefs prefs;
  AssetLibrary lib{QZ_ASSET_DIR};
  std::unique_ptr<World> world;
  std::unique_ptr<Physics2DWorld> physics2d;
  std::unique_ptr<AudioSystem> audio;
  FortuneWheel* wheel = nullptr;

  WheelScene() {
    Log::setMuted(true);
    Prefs::use(&prefs);
    lib.loadProject();
    world = std::make_unique<World>();
    installSceneIo(*world, lib);
    physics2d = std::make_unique<Physics2DWorld>(*world);
    audio = std::make_unique<AudioSystem>(*world);
    world->loadSceneNow("QZ_MainMenu");
    world->frame(kFrame);
    QZ_MainMenu::instance->ToggleSpinWheeler();
    world->frame(kFrame);
    wheel = world->findObjectOfType<FortuneWheel>();
  }
  ~WheelScene() {
    world->destroyAllObjects();
    Prefs::use(nullptr);
  }
};

void BM_SpinningWheelFrame(benchmark::State& state) {
  WheelScene s;
  for (auto _ : state) {
    state.PauseTiming();
    if (!s.wheel->spinning) s.wheel->StartSpin();
    state.ResumeTiming();
    s.world->frame(kFrame);
  }
}
BENCHMARK(BM_SpinningWheelFrame)->Unit(benchmark::kMicrosecond);

void BM_WheelPlaneDrawList(benchmark::State& state) {
  WheelScene s;
  s.wheel->StartSpin();
  for (int i = 0; i < 60; ++i) s.world->frame(kFrame);
  const PlaneView* view = s.world->findObjectOfType<PlaneView>();
  size_t items = 0;
  for (auto _ : state) {
    const auto list = planeDrawList(*view, {100, 100, 500, 500});
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = double(items);
}
BENCHMARK(BM_WheelPlaneDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
