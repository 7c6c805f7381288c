#pragma once

namespace qz {

class GameObject;
class Scene;
class World;

// Engine-wide services that take part in the frame (physics, audio, UI dispatch, HTTP, ads...);
// world.h gives the order of the hooks.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void beginFrame(World&) {}
  virtual void fixedStep(World&, float /*dt*/) {}
  virtual void afterUpdate(World&) {}
  virtual void render(World&) {}
  virtual void endFrame(World&) {}
  virtual void onObjectDestroyed(World&, GameObject&) {}
  virtual void onSceneChanged(World&, Scene&) {}
  virtual void onApplicationPause(World&, bool /*paused*/) {}
};

}  // namespace qz
