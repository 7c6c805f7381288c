/*
 * Gives each test its own asset directory on disk, and small types whose fields cover the kinds of
 * value a file can hold. SetUp writes the project file and one template; a test adds its own files
 * with write() or scene(), then calls start(), and after that loads scenes and looks objects up by
 * path. What the project load has to see must be written before start().
 */
#pragma once
// Component types and a temporary asset directory shared by the scene file tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz::sceneio_test {

enum class SioKind { Small, Large, Huge };
// Files hold these strings, given in the order of the enumerators.
QZ_ENUM(SioKind, "Small", "Large", "Huge");

struct SioLevel {
  Ref<GameObject> target;
  int laps = 0;
  std::string title;
  std::vector<float> splits;
};
QZ_RECORD(SioLevel) {
  r.field("target", &SioLevel::target);
  r.field("laps", &SioLevel::laps);
  r.field("title", &SioLevel::title);
  r.field("splits", &SioLevel::splits);
}

class SioTarget : public Component {
 public:
  int hits = 0;
  void hit() { ++hits; }
  void setHits(int n) { hits = n; }
};

class SioProbe : public Component {
 public:
  // Shared by all probes and kept between tests, so a test that reads it sets it to 0 first.
  static inline int awakeCount = 0;

  int count = 0;
  float speed = 0.f;
  double precise = 0.0;
  bool flag = false;
  std::string label;
  SioKind kind = SioKind::Small;
  Vector2 v2;
  Vector3 v3;
  Quaternion rot;
  Color tint;
  Rect area;
  Ref<GameObject> other;
  Ref<SioTarget> target;
  Ref<SioTarget> mine;
  const TemplateAsset* spawn = nullptr;
  CallbackList onHit;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> objects;
  std::vector<SioLevel> levels;

  bool awakeSawTarget = false;
  // Notes whether target was already resolved at this point; it stays false for a probe whose file
  // sets no target.
  void awake() override {
    ++awakeCount;
    awakeSawTarget = target.get() != nullptr;
  }
};

// A component that cannot work without an anchor and at least one spare.
class SioNeeds : public Component {
 public:
  Ref<GameObject> anchor;
  std::vector<Ref<GameObject>> spares;
};

// A temporary asset directory, a library over it and a world using both.
class SceneIoFixture : public test::TestWorld {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep tests that run in parallel processes out of each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("qz_sceneio_") + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    // Removes what a stopped run with the same process id may have left.
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"scenes", "templates", "resources"}) std::filesystem::create_directories(dir_ / sub);
    // Seven empty names after Default put Cars at index 8.
    write("project.json",
          R"({"scenes": ["Kinds", "Garage"], "layers": ["Default", "", "", "", "", "", "", "", "Cars"],
              "tags": ["Player", "Finish"], "qualityLevels": ["Low", "High"], "inputAxes": []})");
    // Scenes ask for this template by its file name, SioCar, but its top object is called Car, so
    // paths begin with /Car unless the instance gives a name.
    write("templates/SioCar.json", R"({
      "name": "Car",
      "components": [{"type": "SioProbe", "speed": 1, "label": "car", "other": "Body/Wheel",
                      "target": "/Car/Body:SioTarget",
                      "onHit": [{"target": "Body", "component": "SioTarget", "method": "hit"}]}],
      "children": [{"name": "Body", "components": [{"type": "SioTarget"}],
                    "children": [{"name": "Wheel", "components": [{"type": "SioTarget", "hits": 1}]}]}]})");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void write(const std::string& relative, const std::string& text) {
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text can be read back at once.
    std::ofstream(dir_ / relative) << text;
  }
  // The objects text is pasted in unescaped and must be a JSON array.
  void scene(const std::string& name, const std::string& objects) {
    write("scenes/" + name + ".json", "{\"scene\": \"" + name + "\", \"objects\": " + objects + "}");
  }
  void start() { loadProject(dir_.string()); }
  GameObject* find(std::string_view path) const { return world.findByPath(path); }
  template <typename T>
  T* get(std::string_view path) const {
    // A path that finds nothing gives null.
    GameObject* o = find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // Preparing scene `name` is refused with one error line, whose message names `where` and `what`.
  void expectRefused(const std::string& name, std::string_view where, std::string_view what) {
    LogCapture capture;
    EXPECT_FALSE(assets().sceneSource().prepare(name));
    EXPECT_EQ(errorCount(capture), 1);
    const std::string& msg = assets().sceneSource().lastError();
    EXPECT_NE(msg.find(where), std::string::npos) << msg;
    EXPECT_NE(msg.find(what), std::string::npos) << msg;
  }
  static int errorCount(const LogCapture& c) {
    int n = 0;
    // The comparison adds 1 for an error line and 0 for others.
    for (const LogLine& l : c.lines()) n += l.level == LogLevel::Error;
    return n;
  }

  std::filesystem::path dir_;
};

}  // namespace qz::sceneio_test
