// Preference store costs: reads and writes hit only the in-memory map; the frame commit is what
// the engine pays at the end of a frame in which the game wrote preferences.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/sqlite_prefs.h"
#include "platform/services/log.h"

namespace qz {
namespace {
namespace fs = std::filesystem;

// Roughly the number of keys a well-played save holds (purchases per car, days, achievements).
constexpr int kStoredKeys = 1000;
constexpr int kWritesPerFrame = 100;

std::vector<std::string> makeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("colorPurchased" + std::to_string(i % 40) + std::to_string(i));
  return keys;
}

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("qz-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_ReadInt(benchmark::State& state) {
  const std::vector<std::string> keys = makeKeys(kStoredKeys);
  MemoryPrefs prefs;
  for (int i = 0; i < kStoredKeys; ++i) prefs.setInt(keys[i], i);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.getInt(keys[i], -1));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadInt);

// Each write changes the value, so none is skipped as unchanged.
template <typename Store>
void writeLoop(benchmark::State& state, Store& prefs) {
  const std::vector<std::string> keys = makeKeys(kStoredKeys);
  size_t i = 0;
  int value = 0;
  for (auto _ : state) {
    prefs.setInt(keys[i], ++value);
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WriteInt_Memory(benchmark::State& state) {
  MemoryPrefs prefs;
  writeLoop(state, prefs);
}
BENCHMARK(BM_WriteInt_Memory);

// Adds the dirty-key bookkeeping; nothing is committed inside the loop (closing the store after
// it is not timed).
void BM_WriteInt_SqliteUncommitted(benchmark::State& state) {
  Log::setMuted(true);
  TempDir dir;
  auto prefs = SqlitePrefs::open(dir.path() / SqlitePrefs::kFileName);
  writeLoop(state, *prefs);
}
BENCHMARK(BM_WriteInt_SqliteUncommitted);

void BM_FrameCommit100Writes(benchmark::State& state) {
  Log::setMuted(true);
  TempDir dir;
  auto prefs = SqlitePrefs::open(dir.path() / SqlitePrefs::kFileName);
  if (!prefs->isDurable()) {
    state.SkipWithError("store is not durable");
    return;
  }
  const std::vector<std::string> keys = makeKeys(kStoredKeys);
  for (const std::string& key : keys) prefs->setInt(key, 0);
  prefs->flush();
  int value = 0;
  size_t next = 0;
  for (auto _ : state) {
    ++value;
    for (int w = 0; w < kWritesPerFrame; ++w) {
      prefs->setInt(keys[next], value);
      if (++next == keys.size()) next = 0;
    }
    prefs->endFrame();
  }
  state.SetItemsProcessed(state.iterations() * kWritesPerFrame);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameCommit100Writes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
