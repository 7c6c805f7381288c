// Loading a large scene file: full load (read, check every value and reference, build into a
// world) against parsing the same JSON alone, to keep the loader's own cost in view. Then every
// real scene of the game (each file in assets/scenes), loaded by the game's own host into its
// world, against parsing the JSON it reads (its own file and its templates').
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "../tests/support/headless_game.h"

namespace qz {
namespace {

enum class BenchLane { Left, Middle, Right };
QZ_ENUM(BenchLane, "Left", "Middle", "Right");

class BenchMover : public Component {
 public:
  float speed = 0.f;
  Vector3 direction;
  int lane = 0;
  std::string label;
  Ref<GameObject> target;
  void stop() { speed = 0.f; }
};

class BenchLink : public Component {
 public:
  Ref<BenchMover> mover;
  std::vector<Ref<GameObject>> path;
  CallbackList onDone;
};

class BenchLook : public Component {
 public:
  Color tint;
  BenchLane lane = BenchLane::Left;
  Vector2 size;
  Rect area;
};

}  // namespace

QZ_DESCRIBE(BenchMover) {
  t.field("speed", &BenchMover::speed);
  t.field("direction", &BenchMover::direction);
  t.field("lane", &BenchMover::lane);
  t.field("label", &BenchMover::label);
  t.field("target", &BenchMover::target);
  t.method("stop", &BenchMover::stop);
}
QZ_DESCRIBE(BenchLink) {
  t.field("mover", &BenchLink::mover);
  t.field("path", &BenchLink::path);
  t.field("onDone", &BenchLink::onDone);
}
QZ_DESCRIBE(BenchLook) {
  t.field("tint", &BenchLook::tint);
  t.field("lane", &BenchLook::lane);
  t.field("size", &BenchLook::size);
  t.field("area", &BenchLook::area);
}

namespace {

using nlohmann::json;

constexpr int kGroups = 100;
constexpr int kItems = 19;  // 100 groups of 1 + 19 objects: 2,000 objects
const char* kScene = "BenchScene";

json object(int group, int item) {
  const bool isGroup = item < 0;
  const std::string name = isGroup ? "Group_" + std::to_string(group) : "Item_" + std::to_string(item);
  const int next = (item + 1) % kItems;
  const int j = isGroup ? 0 : item;
  json o = {{"name", name},
            {"position", {group * 1.5, 0.0, j * 2.0}},
            {"rotation", {0.0, j * 10.0, 0.0}},
            {"components",
             {{{"type", "BenchMover"},
               {"speed", 3.5 + j},
               {"direction", {0.0, 0.0, 1.0}},
               {"lane", j % 3},
               {"label", "mover " + std::to_string(group) + "/" + std::to_string(j)},
               // Later siblings: references forward in the file.
               {"target", isGroup ? "Item_0" : "../Item_" + std::to_string(next)}},
              {{"type", "BenchLink"},
               {"mover", "/Group_" + std::to_string((group + 1) % kGroups) + "/Item_" + std::to_string(j) + ":BenchMover"},
               {"path", {"/Group_" + std::to_string(group), ".", isGroup ? "Item_1" : "../Item_" + std::to_string(next)}},
               {"onDone", {{{"target", "."}, {"component", "BenchMover"}, {"method", "stop"}}}}},
              {{"type", "BenchLook"},
               {"tint", "#3366CC"},
               {"lane", j % 2 ? "Right" : "Middle"},
               {"size", {1.0, 2.0}},
               {"area", {0.0, 0.0, 10.0, 5.0}}}}}};
  if (isGroup) {
    json children = json::array();
    for (int i = 0; i < kItems; ++i) children.push_back(object(group, i));
    o["children"] = std::move(children);
  }
  return o;
}

// The asset directory with the generated scene, made once per run.
struct BenchAssets {
  std::filesystem::path dir;
  std::string sceneText;

  BenchAssets() {
    Log::setMuted(true);
    dir = std::filesystem::temp_directory_path() / ("qz_scene_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"scenes": ["BenchScene"]})";
    json objects = json::array();
    for (int g = 0; g < kGroups; ++g) objects.push_back(object(g, -1));
    sceneText = json{{"scene", kScene}, {"objects", std::move(objects)}}.dump(1);
    std::ofstream(dir / "scenes" / (std::string(kScene) + ".json")) << sceneText;
  }
  ~BenchAssets() { std::filesystem::remove_all(dir); }
};

BenchAssets& assets() {
  static BenchAssets a;
  return a;
}

double parseSeconds(const std::string& text) {
  // Median of a few runs: the figure the full load is compared with.
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      json doc = json::parse(text);  // freed inside the timing, as the full load frees its document
      benchmark::DoNotOptimize(doc);
    }
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void BM_SceneFullLoad(benchmark::State& state) {
  BenchAssets& a = assets();
  AssetLibrary lib(a.dir.string());
  lib.loadProject();
  double loadTotal = 0.0;
  size_t objectCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    installSceneIo(*world, lib);
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = world->loadSceneNow(kScene);
    loadTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    objectCount = world->objects().size();

    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  const double load = loadTotal / double(state.iterations());
  const double parse = parseSeconds(a.sceneText);
  state.counters["objects"] = double(objectCount);
  state.counters["file_MB"] = double(a.sceneText.size()) / (1024.0 * 1024.0);
  state.counters["load_ms"] = load * 1e3;
  state.counters["parse_ms"] = parse * 1e3;
  state.counters["load_over_parse"] = load / parse;
}
BENCHMARK(BM_SceneFullLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SceneParseOnly(benchmark::State& state) {
  const std::string& text = assets().sceneText;
  for (auto _ : state) {
    json doc = json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.counters["file_MB"] = double(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SceneParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The files a scene's load reads: its own and, through every instance, its templates (once each).
void collectTemplates(const json& v, std::set<std::string>& names) {
  if (v.is_object()) {
    if (auto it = v.find("template"); it != v.end() && it->is_string() && names.insert(it->get<std::string>()).second) {
      std::ifstream in(std::filesystem::path(QZ_ASSET_DIR) / "templates" / (it->get<std::string>() + ".json"));
      if (in) collectTemplates(json::parse(in, nullptr, false), names);
    }
    for (const auto& [key, child] : v.items()) collectTemplates(child, names);
  } else if (v.is_array()) {
    for (const auto& child : v) collectTemplates(child, names);
  }
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A real scene loaded by the running game the first time (its templates not yet read), replacing
// a small one, against parsing the JSON of the scene's file and of every template it uses. Each
// run starts a fresh game (untimed), so nothing is cached from the one before.
void BM_RealSceneLoad(benchmark::State& state, const std::string& scene) {
  Log::setMuted(true);
  const GameOptions options = headlessGameOptions("scene_bench_game", "Sandbox", 3);
  const std::filesystem::path dir = options.dataDir;
  const std::string sceneText = readText(std::filesystem::path(QZ_ASSET_DIR) / "scenes" / (scene + ".json"));
  std::vector<std::string> texts{sceneText};
  std::set<std::string> templates;
  collectTemplates(json::parse(sceneText, nullptr, false), templates);
  for (const std::string& t : templates)
    texts.push_back(readText(std::filesystem::path(QZ_ASSET_DIR) / "templates" / (t + ".json")));
  double loadTotal = 0.0;
  std::set<std::string> read = templates;  // every template the load reads, instanced or named by a field
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<GameHost>(options);
    const bool started = host->start();
    state.ResumeTiming();
    if (!started) {
      state.SkipWithError("the game did not start");
      break;
    }
    AssetLibrary* library = AssetLibrary::current();
    const std::vector<std::string> readBefore = library ? library->templatesRead() : std::vector<std::string>{};
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = host->world().loadSceneNow(scene);
    loadTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Templates named by fields are read (and checked) with the scene too.
    if (library)
      for (const std::string& t : library->templatesRead())
        if (std::find(readBefore.begin(), readBefore.end(), t) == readBefore.end()) read.insert(t);
    state.PauseTiming();
    host->stop();
    host.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the scene did not load");
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const double load = loadTotal / double(state.iterations());
  double parse = 0.0;
  for (const std::string& t : texts) parse += parseSeconds(t);
  state.counters["templates"] = double(templates.size());
  state.counters["load_ms"] = load * 1e3;
  state.counters["parse_ms"] = parse * 1e3;
  state.counters["load_over_parse"] = load / parse;
  // Against the parse of every file the load reads: the scene's and every template's, named by a
  // field as well as instanced.
  double parseRead = parseSeconds(sceneText);
  for (const std::string& t : read)
    parseRead += parseSeconds(readText(std::filesystem::path(QZ_ASSET_DIR) / "templates" / (t + ".json")));
  state.counters["templates_read"] = double(read.size());
  state.counters["load_over_parse_read"] = load / parseRead;
}

}  // namespace
}  // namespace qz

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QZ_ASSET_DIR) / "scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  std::sort(scenes.begin(), scenes.end());
  for (const std::string& s : scenes)
    benchmark::RegisterBenchmark(("BM_RealSceneLoad/" + s).c_str(), qz::BM_RealSceneLoad, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
