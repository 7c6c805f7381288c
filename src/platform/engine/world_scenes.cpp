// Scenes: loading by name or build index at the end of the frame, background loads, and the
// replacement of every object that does not survive loads.
#include "platform/engine/world.h"

#include <utility>

#include "platform/services/log.h"

namespace qz {

// The world owns the scene; the returned pointer holds until replaceScene erases it, however much
// scenes_ grows.
Scene* World::newScene(std::string name, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->world_ = this;
  s->name_ = std::move(name);
  s->buildIndex_ = buildIndex;
  scenes_.push_back(std::move(s));
  return scenes_.back().get();
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : world_->objects())
    if (o->scene() == this && !o->transform().parent() && !o->destroyRequested()) out.push_back(o.get());
  return out;
}

// Returns -1 for a scene outside the build order, and replaceScene stores that as the scene's
// index.
int World::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return int(i);
  return -1;
}

// Only prepares the scene and notes its name; the objects are replaced in applySceneLoad. A later
// successful call in the same frame overrides the name, while a failed one leaves an earlier
// request standing.
bool World::loadScene(std::string_view name) {
  if (!sceneSource_) {
    Log::error("cannot load scene '{}': no scene source", name);
    return false;
  }
  if (!sceneSource_->prepare(std::string(name))) {
    Log::debug("cannot load scene '{}'", name);  // the source has said why
    return false;
  }
  pendingLoad_ = std::string(name);
  return true;
}

bool World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
    Log::error("cannot load scene at build index {}: the build has {} scenes", buildIndex, buildOrder_.size());
    return false;
  }
  return loadScene(buildOrder_[size_t(buildIndex)]);
}

// Nothing is checked yet: a missing source or scene shows up later as failed_ on the returned
// operation.
std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = std::string(name);
  op->startedFrame_ = frameCount_;
  asyncLoads_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildOrder_.size())) {
    Log::error("cannot load scene at build index {}: the build has {} scenes", buildIndex, buildOrder_.size());
    // The caller still gets an operation to inspect; it is not added to asyncLoads_, as there is
    // nothing to advance.
    auto op = std::make_shared<AsyncOperation>();
    op->failed_ = true;
    return op;
  }
  return loadSceneAsync(buildOrder_[size_t(buildIndex)]);
}

// Replaces the scene within this call, so the objects of the current one are destroyed before it
// returns.
bool World::loadSceneNow(std::string_view name) {
  if (!loadScene(name)) return false;
  applySceneLoad();
  compactLists();
  return true;
}

void World::applySceneLoad() {
  advanceBackgroundLoads();
  if (pendingLoad_.empty()) return;
  // The name is taken out before the replacement starts, so a load requested by a callback during
  // it is kept for the next applySceneLoad.
  replaceScene(std::exchange(pendingLoad_, {}));
}

void World::advanceBackgroundLoads() {
  // Prepared in the frame after the request, held at 0.9 until allowed.
  for (auto& op : asyncLoads_) {
    if (op->done_ || op->failed_) continue;
    if (!op->prepared_) {
      // A request made in frame 10 is prepared at the end of frame 11 and can activate at the end
      // of frame 12.
      if (frameCount_ <= op->startedFrame_) continue;
      if (!sceneSource_ || !sceneSource_->prepare(op->sceneName_)) {
        Log::error("background load of scene '{}' failed", op->sceneName_);
        op->failed_ = true;
        continue;
      }
      op->prepared_ = true;
      op->progress_ = 0.9f;
      continue;  // activation happens at the earliest one frame after reaching 0.9
    }
    // Only one load can be pending: a direct loadScene goes ahead, and other permitted operations
    // stay at 0.9 until a later frame.
    if (op->allowSceneActivation && pendingLoad_.empty()) {
      pendingLoad_ = op->sceneName_;
      op->progress_ = 1.f;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_ || op->failed_; });
}

// The order matters: old objects are destroyed and freed before their scenes, which they point to,
// are erased. Only then is the new scene created and filled.
void World::replaceScene(const std::string& name) {
  // Tear down every object that does not survive loads.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->scene_ != persistent_ && !o->transform_.parent_ && o->alive()) roots.push_back(o.get());
  for (GameObject* r : roots) destroyNow(*r);
  processDestroys();
  std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) { return s.get() != persistent_; });

  activeScene_ = newScene(name, buildIndexOf(name));
  // The build bracket holds back awake() and onEnable() until all objects of the scene exist, so
  // they can find one another.
  beginBuild();
  const bool ok = sceneSource_ && sceneSource_->build(*this, *activeScene_);
  endBuild();
  if (!ok) Log::error("scene '{}' could not be built", name);
  Log::debug("scene loaded: {}", name);
  // Sent after endBuild, when the new objects are awake but start() is still to come in runStarts.
  // It is also sent when the build failed.
  for (WorldSystem* s : systems_) s->onSceneChanged(*this, *activeScene_);
  sceneLoaded.raise(*activeScene_);
}

}  // namespace qz
