#pragma once
// The one base of every test fixture with a world: a clean process (ProcessGuard), an in-memory
// preference store, the world, and on request the real physics, other engine systems, the
// game's project and scene files, and a ground to stand on. Frames are run the way the game's
// services run them: input sampled (and, when asked, the simulated ad network pumped) before
// each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/scene_io/asset_library.h"
#include "support/process_guard.h"

namespace qz {
class PhysicsWorld;
}

namespace qz::test {

struct TestWorldOptions {
  WorldOptions world;
  float step = 0.02f;     // seconds of one frame of frames(), run() and runUntil()
  bool physics = false;   // the real 3D physics as a system of the world
  bool pumpAds = false;   // the simulated ad network delivers before each frame
};

class TestWorld : public ::testing::Test {
 protected:
  explicit TestWorld(TestWorldOptions options = {});
  ~TestWorld() override;

  // ---- frames ----
  void frames(int n);
  // Whole frames for `seconds` of frame time (rounded to the nearest frame).
  void run(float seconds) { frames(framesIn(seconds)); }
  // Likewise, calling `afterEachFrame` after every frame.
  template <typename F>
  void run(float seconds, F&& afterEachFrame) {
    for (int n = framesIn(seconds); n > 0; --n) {
      frames(1);
      afterEachFrame();
    }
  }
  // Runs until `done` holds after a frame, for at most `seconds`; false on time out.
  template <typename F>
  bool runUntil(F&& done, float seconds) {
    for (int n = framesIn(seconds); n > 0; --n) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }
  int framesIn(float seconds) const { return int(std::lround(seconds / options_.step)); }
  float step() const { return options_.step; }

  // ---- systems ----
  // An engine system of this world, destroyed after the world's objects. It takes part in the
  // frame if its constructor adds it (physics, audio, animation, navigation, 2D physics do).
  template <typename S>
  S& addSystem() {
    auto system = std::make_unique<S>(world);
    S& s = *system;
    systems_.push_back(std::move(system));
    return s;
  }
  PhysicsWorld& physics();

  // ---- project and scene files ----
  // Reads project.json under `root` and wires its scenes and templates into the world.
  AssetLibrary& loadProject(const std::string& root = QZ_ASSET_DIR);
  AssetLibrary& assets();
  // A copy of a template (nullptr, with a failure naming it, when it is missing).
  GameObject* spawn(std::string_view templateName, const Vector3& at = {},
                    const Quaternion& rotation = Quaternion::identity(), Transform* parent = nullptr);
  // Replaces the scene at once with a scene file of the project.
  bool loadScene(std::string_view name) { return world.loadSceneNow(name); }
  // An object by path, inactive ones included (nullptr, with a failure naming it, when missing).
  GameObject* object(std::string_view path) const;
  template <typename T>
  T* component(std::string_view path) const {
    GameObject* o = object(path);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (o && !c) ADD_FAILURE() << path << " has no such component";
    return c;
  }

  // A static box `size` metres across and 1 m deep whose top face is the plane y = 0.
  GameObject* ground(float size);

  static bool active(const GameObject* o) { return o && o->activeInHierarchy(); }
  static bool active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

  ProcessGuard guard;
  MemoryPrefs prefs;

 private:
  TestWorldOptions options_;
  std::unique_ptr<AssetLibrary> assets_;

 protected:
  World world;

 private:
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace qz::test
