#pragma once
// The world: every live object, the scenes they belong to, time, routines and delayed calls,
// and the frame loop. One frame, in order:
//   1. input is sampled (systems' beginFrame)
//   2. fixed steps while the scaled accumulator holds 0.02 s: fixedUpdate, then the systems'
//      fixedStep (physics and its contact callbacks), then routines waiting for the step
//   3. pending start() calls, then update()
//   4. routines and delayed calls whose wait has ended, in the order they were scheduled
//   5. lateUpdate()
//   6. onGUI(), then the systems' render hook (desktop only)
//   7. end-of-frame routines, deferred destroys, a requested scene load
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/world_system.h"

namespace qz {

struct WorldOptions {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that engine-wide helpers (Time, SceneManager, finding) talk to.
  static World* current();
  static World& get();
  void makeCurrent();

  // ---- frame ----
  void frame(float deltaSeconds);
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  // ---- time ----
  float time() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? options_.fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  float fixedDeltaTime() const { return options_.fixedDeltaTime; }
  float fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  // True while the onGUI() callbacks run (the immediate-mode overlay is open only then).
  bool inGuiPass() const { return inGuiPass_; }

  // ---- systems ----
  void addSystem(WorldSystem* system);
  void removeSystem(WorldSystem* system);

  // ---- objects ----
  // A new empty object in the active scene (or under `parent`), active at once.
  GameObject* createObject(std::string name, Transform* parent = nullptr);
  // Copies of templates and of live objects; the copy is active when its root is.
  GameObject* instantiate(const TemplateAsset& asset, Transform* parent = nullptr);
  GameObject* instantiate(const TemplateAsset& asset, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame (or after `delay` seconds of game time).
  void destroy(GameObject* object, float delay = 0.f);
  void destroy(Component* component, float delay = 0.f);
  // Destroys every object now, survivors included, with their usual callbacks (shutdown).
  void destroyAllObjects();
  // Moves a root object and its tree into the persistent scene.
  void dontDestroyOnLoad(GameObject* object);

  // Building trees: objects created between beginBuild and endBuild get their awake/onEnable
  // only at endBuild, once the whole tree (and its references) is in place.
  void beginBuild();
  void endBuild();
  GameObject* createObjectInScene(std::string name, Scene& scene, Transform* parent);
  // How live objects are copied (field by field, provided by the scene loader).
  using Cloner = std::function<GameObject*(World&, const GameObject&, Scene&, Transform*)>;
  void setCloner(Cloner c) { cloner_ = std::move(c); }

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- finding ----
  // By name or by path ("/Canvas/Menu/Play", "Canvas/Menu"), active objects only, as games expect.
  GameObject* find(std::string_view nameOrPath) const;
  // By path, inactive objects included (automation).
  GameObject* findByPath(std::string_view path, bool includeInactive = true) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (const auto& c : o->components_)
        if (!c->destroying_ && (includeInactive || c->enabled_))
          if (T* t = componentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    findObjectsOfType<T>(out, includeInactive);
    return out;
  }
  // Replaces the contents of `out` (which keeps its storage between calls).
  template <typename T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (const auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (const auto& c : o->components_)
        if (!c->destroying_ && (includeInactive || c->enabled_))
          if (T* t = componentAs<T>(c.get())) out.push_back(t);
    }
  }
  // Changes whenever an object or component is created, destroyed, activated, deactivated,
  // enabled, disabled or re-parented: what was found before is still right while it holds.
  uint64_t structureVersion() const { return structureVersion_; }
  // Whether some awake component listens for the pointer entering or leaving its object.
  bool hasPointerListeners() const { return pointerListeners_ > 0; }

  // ---- scenes ----
  void setSceneSource(SceneSource* source) { sceneSource_ = source; }
  void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  int buildIndexOf(std::string_view name) const;
  // Replaces the scene at the end of the frame; false (with a log line) for an unknown scene.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Background load; progress holds at 0.9 while allowSceneActivation is false.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  Scene& activeScene() { return *activeScene_; }
  const Scene& activeScene() const { return *activeScene_; }
  Scene& persistentScene() { return *persistent_; }
  const Scene& persistentScene() const { return *persistent_; }
  bool sceneLoadPending() const { return !pendingLoad_.empty(); }
  // Loads a scene immediately (start-up and tests); false when it cannot be built.
  bool loadSceneNow(std::string_view name);
  // Raised after a new scene has replaced the old one and its objects are awake.
  Event<Scene&> sceneLoaded;

  // ---- routines and delayed calls (used through Component) ----
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopRoutines(Component& owner);
  bool routineRunning(RoutineHandle handle) const;
  void invoke(Component& owner, std::string_view method, float delay, float repeatRate);
  void cancelInvoke(Component& owner, std::string_view method);  // empty name: all
  bool isInvoking(const Component& owner, std::string_view method) const;
  size_t scheduledCount() const;

  // ---- internals used by objects ----
  void setActiveRecursive(GameObject& o, bool parentActive);
  void componentEnabledChanged(Component& c);
  void componentAttached(Component& c);
  void reparented(GameObject& o);

 private:
  struct Timer;  // world_timer.h
  struct DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    float at;
  };
  using Handle = std::coroutine_handle<Routine::promise_type>;

  // ---- the frame's phases (world_frame.cpp) ----
  void advanceTime(float dt);
  void runFixedSteps();
  void runStarts();
  void runGuiPass();
  void runTimers();
  // Resumes the routines that wait for the fixed step or the end of the frame.
  void resumeRoutinesWaitingFor(RoutineWait::Kind kind);

  // ---- routines and delayed calls (world_routines.cpp, world_delayed_calls.cpp) ----
  std::unique_ptr<Timer> newTimer();  // a spare one, reset, or a new one
  void scheduleRoutine(uint64_t id, Component* owner, Handle h, uint64_t parent);
  void resumeRoutine(Timer& t);
  void finishTimer(Timer& t);
  bool routineWaitDone(const Timer& t) const;
  // Calls the delayed call at `index` of the timer list; a repeating one moves to its end.
  void fireDelayedCall(size_t index);
  void destroyTimers();

  // ---- objects (world_objects.cpp) ----
  void processDestroys();
  void queueDueDestroys();
  void destroyNow(GameObject& o);
  void destroyComponentNow(Component& c);
  void compactLists();
  void collectTree(GameObject& o, std::vector<GameObject*>& out);

  // ---- scenes (world_scenes.cpp) ----
  void applySceneLoad();
  void advanceBackgroundLoads();
  void replaceScene(const std::string& name);
  Scene* newScene(std::string name, int buildIndex);

  WorldOptions options_;
  World* previous_ = nullptr;

  float time_ = 0.f, deltaTime_ = 0.f, unscaledDeltaTime_ = 0.f, unscaledTime_ = 0.f, fixedTime_ = 0.f;
  double realtime_ = 0.0;
  float timeScale_ = 1.f;
  float fixedAccumulator_ = 0.f;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
  bool inGuiPass_ = false;
  bool paused_ = false;

  std::vector<WorldSystem*> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistent_ = nullptr;
  int buildDepth_ = 0;
  std::vector<GameObject*> built_;

  // Per-frame callback lists (null slots are compacted at the end of the frame).
  std::vector<Component*> updateList_, fixedList_, lateList_, guiList_, ikList_;
  std::vector<Component*> pendingStart_;
  bool listsDirty_ = false;
  uint64_t structureVersion_ = 0;
  int pointerListeners_ = 0;

  std::vector<std::unique_ptr<Timer>> timers_;
  // Ended timers kept for the next routine or delayed call (at most kSpareTimers).
  static constexpr size_t kSpareTimers = 256;
  std::vector<std::unique_ptr<Timer>> spareTimers_;
  uint64_t nextTimerId_ = 0;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;

  SceneSource* sceneSource_ = nullptr;
  std::vector<std::string> buildOrder_;
  std::string pendingLoad_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  Cloner cloner_;
};

// Game-facing shortcuts onto the current world, named as game code expects them.
namespace Time {
inline float deltaTime() { return World::get().deltaTime(); }
inline float unscaledDeltaTime() { return World::get().unscaledDeltaTime(); }
inline float time() { return World::get().time(); }
inline float unscaledTime() { return World::get().unscaledTime(); }
inline double realtimeSinceStartup() { return World::get().realtimeSinceStartup(); }
inline float fixedDeltaTime() { return World::get().fixedDeltaTime(); }
inline float timeScale() { return World::get().timeScale(); }
inline void setTimeScale(float s) { World::get().setTimeScale(s); }
inline int frameCount() { return World::get().frameCount(); }
}  // namespace Time

namespace SceneManager {
inline bool loadScene(std::string_view name) { return World::get().loadScene(name); }
inline bool loadScene(int buildIndex) { return World::get().loadScene(buildIndex); }
inline std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name) {
  return World::get().loadSceneAsync(name);
}
inline std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex) {
  return World::get().loadSceneAsync(buildIndex);
}
inline Scene& activeScene() { return World::get().activeScene(); }
}  // namespace SceneManager

inline void destroy(GameObject* o, float delay = 0.f) {
  if (o) World::get().destroy(o, delay);
}
inline void destroy(Component* c, float delay = 0.f) {
  if (c) World::get().destroy(c, delay);
}
template <typename T>
T* findObjectOfType(bool includeInactive = false) {
  return World::get().findObjectOfType<T>(includeInactive);
}

}  // namespace qz
