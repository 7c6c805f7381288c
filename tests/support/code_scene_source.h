#pragma once
// Scenes built by code, for engine tests that do not want scene files.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/world.h"

namespace qz::test {

class CodeSceneSource : public SceneSource {
 public:
  using Builder = std::function<void(World&, Scene&)>;
  void add(std::string name, Builder b) { scenes_[std::move(name)] = std::move(b); }

  bool prepare(const std::string& name) override { return scenes_.count(name) > 0; }
  bool build(World& world, Scene& scene) override {
    auto it = scenes_.find(scene.name());
    if (it == scenes_.end()) return false;
    it->second(world, scene);
    return true;
  }

 private:
  std::map<std::string, Builder> scenes_;
};

}  // namespace qz::test
