// Per-frame dispatch cost: 10,000 components with a per-frame callback, measured against a bare
// loop making the same indirect call over the same components in the same run (compiled so that
// the call stays a real indirect one: guessing the target and inlining it would measure nothing),
// and the heap allocations a steady-state frame makes (there should be none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "../tests/support/counting_new.h"


namespace qz {

struct Spinner : Component {
  int ticks = 0;
  void update() override { ++ticks; }
};

// The same components' update through a plain loop, without the engine's bookkeeping.
[[gnu::noinline, gnu::optimize("no-devirtualize", "no-devirtualize-speculatively")]] void callEach(
    const std::vector<Component*>& list) {
  for (Component* c : list) c->update();
}

constexpr int kComponents = 10000;

static void BM_FrameDispatch(benchmark::State& state) {
  Log::setMuted(true);
  World world;
  for (int i = 0; i < kComponents; ++i) world.createObject("o")->addComponent<Spinner>();
  std::vector<Component*> same;
  for (const auto& o : world.objects())
    for (const auto& c : o->components()) same.push_back(c.get());
  for (int i = 0; i < 10; ++i) world.frame(1.f / 60.f);  // warm up: starts, list growth

  using Clock = std::chrono::steady_clock;
  double engineNs = 0, bareNs = 0;
  long allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = counting_new::allocations.load(std::memory_order_relaxed);
    const auto t0 = Clock::now();
    world.frame(1.f / 60.f);
    const auto t1 = Clock::now();
    allocations += counting_new::allocations.load(std::memory_order_relaxed) - before;
    callEach(same);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
  }
  state.counters["ns_per_component"] = engineNs / double(frames) / kComponents;
  state.counters["indirect_ns_per_call"] = bareNs / double(frames) / kComponents;
  state.counters["ratio_to_indirect"] = engineNs / bareNs;
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace qz

BENCHMARK_MAIN();
