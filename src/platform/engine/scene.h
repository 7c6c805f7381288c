#pragma once
// Scenes and what builds them: the scene an object belongs to, the trees that templates and
// scene files build, the source that provides scenes by name, and background loads.
#include <string>
#include <vector>

namespace qz {

class GameObject;
class Transform;
class World;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool persistent() const { return persistent_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> rootObjects() const;

 private:
  friend class World;
  World* world_ = nullptr;
  std::string name_;
  int buildIndex_ = -1;
  bool persistent_ = false;
  bool loaded_ = true;
};

// Something that can build an object tree (templates from asset files, scene documents).
class TemplateAsset {
 public:
  virtual ~TemplateAsset() = default;
  virtual const std::string& name() const = 0;
  // Builds the tree under `parent` (or as a root of `scene`); returns its root or nullptr.
  virtual GameObject* build(World& world, Scene& scene, Transform* parent) const = 0;
};

// Provides scenes by name (scene files, or code in tests).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Checks that the scene exists and can be built (parsing, validation); false with a log line.
  virtual bool prepare(const std::string& name) = 0;
  // Builds the prepared scene's objects into `scene`.
  virtual bool build(World& world, Scene& scene) = 0;
};

// A background scene load.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class World;
  std::string sceneName_;
  float progress_ = 0.f;
  bool done_ = false;
  bool prepared_ = false;
  bool failed_ = false;
  int startedFrame_ = 0;
};

}  // namespace qz
